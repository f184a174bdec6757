/*
 * Reads each named script file into a heap-allocated Queue, then runs the scripts in the window's
 * web view one at a time, starting at once if a page has already loaded or else on the first
 * finished load. Each answer is logged by `finished`, which then calls `run_next`, so the queue is
 * owned by this callback chain and is freed by `run_next` once it is empty.
 */
#include "app/debug_script.hpp"

#include <webkit2/webkit2.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string_view>

#include "shared/console.hpp"

namespace tolvik::app {
namespace {

constexpr std::string_view kMainFlag = "--debug-page-script";
constexpr std::string_view kCaptureFlag = "--debug-capture-script";

// The scripts still to run in one view; freed after the last has answered.
struct Queue {
  std::deque<std::string> scripts;
  // Id of the "load-changed" connection, kept so the handler can disconnect itself on the first
  // finished load.
  gulong load_handler = 0;
};

void run_next(WebKitWebView* view, Queue* queue);

void finished(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    shared::console::error(std::string("page script failed: ") + (error ? error->message : "no answer"));
    g_clear_error(&error);
  } else {
    gchar* text = jsc_value_to_string(value);
    shared::console::info(std::string("page script: ") + text);
    g_free(text);
    g_object_unref(value);
  }
  // Runs after a failure too, so one bad script does not stop the ones after it.
  run_next(WEBKIT_WEB_VIEW(view), static_cast<Queue*>(data));
}

void run_next(WebKitWebView* view, Queue* queue) {
  if (queue->scripts.empty()) {
    // The queue is owned by this chain; nothing refers to it after this.
    delete queue;
    return;
  }
  std::string body = "return JSON.stringify(await (async () => {\n" + queue->scripts.front() + "\n})() ?? null);";
  queue->scripts.pop_front();
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 finished, queue);
}

void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* queue = static_cast<Queue*>(data);
  // Disconnecting here keeps a later navigation from running the scripts again on a queue that may
  // already be freed.
  g_signal_handler_disconnect(view, queue->load_handler);
  run_next(view, queue);
}

}  // namespace

DebugScripts debug_script_paths(const std::vector<std::string>& argv) {
  DebugScripts scripts;
  // A flag given as the last argument has no value and is ignored; `++i` skips past each value
  // that is taken.
  for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
    if (argv[i] == kMainFlag) scripts.main.push_back(argv[++i]);
    else if (argv[i] == kCaptureFlag) scripts.capture.push_back(argv[++i]);
  }
  return scripts;
}

std::expected<void, std::string> run_after_load(shell::Window& window, const std::vector<std::string>& script_paths) {
  if (script_paths.empty()) return {};
  auto* queue = new Queue;
  for (const auto& path : script_paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // If any file cannot be read, none of the scripts run.
      delete queue;
      return std::unexpected("could not read the page script " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    queue->scripts.push_back(text.str());
  }
  WebKitWebView* view = window.native_web_view();
  // A page that has already loaded sends no further finished-load event, so the scripts start now.
  if (!webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view) != nullptr) {
    run_next(view, queue);
    return {};
  }
  queue->load_handler = g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), queue);
  return {};
}

}  // namespace tolvik::app
