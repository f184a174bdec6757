/*
 * Runs a script file in the main window's web view once the page has loaded, and logs what it
 * returns. run_after_load reads the file, then either runs it at once, when the view has a URI and
 * is not loading, or stores the text in a heap Pending and waits for the load-changed signal.
 * load_changed runs it on the first finished event and frees the Pending. run_script wraps the
 * text as an async function body, and finished logs the JSON answer or the error.
 */
#include "lib/app/debug_script.hpp"

#include <webkit2/webkit2.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "shared/console.hpp"

namespace tolvik::app {
namespace {

constexpr std::string_view kFlag = "--debug-page-script";

// Owned by the signal connection: created in run_after_load and deleted by load_changed after its
// one run.
struct Pending {
  std::string script;
  gulong handler = 0;
};

void finished(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    console::error(std::string("page script failed: ") + (error ? error->message : "no answer"));
    g_clear_error(&error);
    return;
  }
  gchar* text = jsc_value_to_string(value);
  console::info(std::string("page script: ") + text);
  g_free(text);
  g_object_unref(value);
}

void run_script(WebKitWebView* view, const std::string& script) {
  std::string body = "return JSON.stringify(await (async () => {\n" + script + "\n})() ?? null);";
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 finished, nullptr);
}

void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Started, redirected and committed events are ignored, so the script waits for the load to
  // finish.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* pending = static_cast<Pending*>(data);
  // Disconnecting before running keeps a later page load from running the script again or touching
  // the freed Pending.
  g_signal_handler_disconnect(view, pending->handler);
  run_script(view, pending->script);
  delete pending;
}

}  // namespace

std::optional<std::string> debug_script_path(const std::vector<std::string>& argv) {
  // Starts at 1 to skip the program name; "i + 1 < size" requires a value after the flag, so a
  // trailing flag with no file is ignored.
  for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
    if (argv[i] == kFlag) return argv[i + 1];
  }
  return std::nullopt;
}

std::expected<void, std::string> run_after_load(shell::Window& window, const std::string& script_path) {
  std::ifstream in(script_path, std::ios::binary);
  if (!in) return std::unexpected("could not read the page script " + script_path);
  std::ostringstream text;
  text << in.rdbuf();
  WebKitWebView* view = window.native_web_view();
  if (!webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view) != nullptr) {
    run_script(view, text.str());
    return {};
  }
  auto* pending = new Pending{text.str()};
  pending->handler = g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), pending);
  return {};
}

}  // namespace tolvik::app
