#include "shell/webview_support.hpp"

#include <webkit2/webkit2.h>

#include "page_files/directory_assets.hpp"
#include "shell/display_support.hpp"

namespace tolvik::shell::testing {
namespace {

struct Pending {
  bool done = false;
  std::string json;
  std::string error;
};

void finished(GObject* view, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<std::shared_ptr<Pending>*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    (*pending)->error = error ? error->message : "script failed";
    g_clear_error(&error);
  } else {
    gchar* text = jsc_value_to_string(value);
    (*pending)->json = text;
    g_free(text);
    g_object_unref(value);
  }
  (*pending)->done = true;
  delete pending;
}

}  // namespace

void WebviewTest::SetUpTestSuite() { ASSERT_TRUE(ensure_display()) << "no X display and Xvfb did not start"; }

void WebviewTest::SetUp() {
  ShellOptions options;
  options.assets = std::make_shared<page_files::DirectoryAssetSource>(TOLVIK_SOURCE_DIR "/tests/shell/page");
  options.on_command = [this](const std::string& label, const std::string& command, const std::string& args,
                              Reply reply) {
    calls.push_back({label, command, args});
    if (answer) answer(calls.back(), std::move(reply));
    else reply.refused("not granted");
  };
  options.on_page_event = [this](const std::string& label, const std::string& event, const std::string& payload) {
    page_events.push_back({label, event, payload});
  };
  options.on_window_event = [this](const WindowEvent& event) { window_events.push_back(event); };
  auto created = Shell::create(std::move(options));
  ASSERT_TRUE(created) << created.error();
  shell = std::move(*created);
}

void WebviewTest::TearDown() { shell.reset(); }

Window& WebviewTest::open(const std::string& label, const std::string& page, ShellGrants grants) {
  WindowConfig config;
  config.label = label;
  config.page = page;
  config.title = label;
  config.size = {400, 300};
  config.grants = grants;
  auto window = shell->create_window(config);
  EXPECT_TRUE(window) << window.error();
  EXPECT_TRUE(wait_loaded(**window)) << label << " did not load";
  EXPECT_TRUE(wait_js(**window, "return document.readyState === 'complete' && !!window.__TOLVIK__"))
      << "the page in " << label << " did not come up";
  return **window;
}

bool wait_loaded(Window& window) {
  // Watched from the shell's side: script sent into a document that is
  // being replaced may never answer.
  return spin_until([&] { return !webkit_web_view_is_loading(window.native_web_view()); });
}

std::expected<nlohmann::json, std::string> run_js(Window& window, const std::string& body,
                                                  std::chrono::milliseconds timeout) {
  auto pending = std::make_shared<Pending>();
  std::string script = "return JSON.stringify(await (async () => {" + body + "\n})() ?? null);";
  webkit_web_view_call_async_javascript_function(window.native_web_view(), script.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, finished, new std::shared_ptr<Pending>(pending));
  if (!spin_until([&] { return pending->done; }, timeout)) return std::unexpected(std::string("script timed out"));
  if (!pending->error.empty()) return std::unexpected(pending->error);
  auto value = nlohmann::json::parse(pending->json, nullptr, false);
  if (value.is_discarded()) return std::unexpected("not JSON: " + pending->json);
  return value;
}

bool wait_js(Window& window, const std::string& body) {
  return spin_until([&] {
    auto answer = run_js(window, body, std::chrono::seconds(10));
    return answer && *answer == true;
  });
}

}  // namespace tolvik::shell::testing
