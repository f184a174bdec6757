// The application shell: native windows hosting webviews, the pages served
// from built-in assets, the command bridge, events, file drops, the main
// thread and the system opener.
//
// Start-up builds a Shell with its callbacks, then calls run():
//
//   auto shell = tolvik::shell::Shell::create({
//       .assets = std::make_shared<EmbeddedAssetSource>(kUiFiles),
//       .content_security_policy = *content_security_policy({test_service}),
//       .argv = {argv, argv + argc},
//       .on_command = [&](const auto& label, const auto& cmd, const auto& args, Reply reply) {...},
//       .on_page_event = ..., .on_window_event = ...});
//   return (*shell)->run({main_window_config()}, [&](Shell& s) { return setup(s); });
//
// The page side is `window.__TOLVIK__` (see bridge_script.hpp). Each window's
// label is bound when its view is built; a message carries only a command
// name and its arguments, so the command callback's `window_label` is always
// the window the call really came from. The callback decides grants; the
// shell only gates its own calls (ShellGrants).
//
// Threads: create, run, create_window, window and the Window methods run on
// the main thread; emit_to, emit_all and quit from any thread; a Reply from
// any thread. The command callback and both hooks are called on the main
// thread, so a command answered inside the callback is answered there. Work
// for the main thread goes through run_on_main or on_main_thread
// (main_thread.hpp).
//
// Files: window_config.hpp (what a window is built from), window.hpp
// (one window: show, hide, focus, geometry), display.hpp (monitors, pointer),
// reply.hpp (answering a call), answer_store.hpp (large answers the pages
// fetch from the app scheme), drag_events.hpp (file drags as page events),
// opener.hpp (URLs and files to the desktop), process.hpp (restart),
// assets.hpp and directory_assets.hpp (page files), csp.hpp (page policy),
// app_uri.hpp (the app scheme), bridge_script.hpp (the page side).
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "page_files/assets.hpp"
#include "shell/drop_tracker.hpp"
#include "shell/reply.hpp"
#include "shell/window.hpp"
#include "shell/window_config.hpp"

namespace tolvik::shell {

// One page call of a core command. Answer through `reply`, now or later,
// from any thread; refuse with plain text what the window is not granted.
using CommandHandler = std::function<void(const std::string& window_label, const std::string& command,
                                          const std::string& args_json, Reply reply)>;

// An event a page emitted (after it was relayed to every window).
using PageEventHook =
    std::function<void(const std::string& source_label, const std::string& event, const std::string& payload_json)>;

// A file drag over a window. Called on the main thread before the page hears
// of it, so a dropped path can be permitted before the page uses it.
struct WindowEvent {
  std::string label;
  DragEvent drag;
};
using WindowEventHook = std::function<void(const WindowEvent&)>;

class Shell;
using SetupStep = std::function<std::expected<void, std::string>(Shell&)>;

struct ShellOptions {
  std::shared_ptr<const page_files::AssetSource> assets;
  std::string content_security_policy;  // empty: content_security_policy() with no extra origin
  std::vector<std::string> argv;        // what a restart runs again
  CommandHandler on_command;
  PageEventHook on_page_event;
  WindowEventHook on_window_event;
};

class Shell {
 public:
  // Opens the display and binds the calling thread as the main thread.
  // Fails without an X11 display, or while another Shell exists.
  static std::expected<std::unique_ptr<Shell>, std::string> create(ShellOptions options);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell();

  // Builds `windows`, then runs `setup` on the main thread once the loop is
  // running, and returns when the application ends: 0 after quit(), 1 when
  // a window could not be built or the set-up failed (its text is printed).
  int run(const std::vector<WindowConfig>& windows, SetupStep setup);
  void quit();

  std::expected<Window*, std::string> create_window(const WindowConfig& config);
  Window* window(std::string_view label);
  // Destroys a window; its pending replies are answered by the page's end.
  void destroy_window(std::string_view label);

  // Deliver an event to one window's listeners, or to every window's. A
  // payload that is not JSON, or a window that does not exist, is dropped.
  void emit_to(std::string window_label, std::string event, std::string payload_json);
  void emit_all(std::string event, std::string payload_json);

  // Re-runs the program with the same arguments; returns only on failure.
  std::expected<void, std::string> restart();

 private:
  struct Core;
  explicit Shell(std::shared_ptr<Core> core);
  std::shared_ptr<Core> core_;
};

}  // namespace tolvik::shell
