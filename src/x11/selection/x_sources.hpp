// The selection sources on X11. Each keeps a display connection of its own
// behind a lock, since the watcher thread and grab tasks use them at once.
//   - frontmost application: _NET_ACTIVE_WINDOW and its _NET_WM_PID;
//   - selected text: the PRIMARY selection, when the application in front
//     owns it (owner's client process found through XRes);
//   - pointer buttons: the core pointer's button 1;
//   - copy: Control+C through XTest, to whatever has the focus;
//   - clipboard: CLIPBOARD through xclip (path setting TOLVIK_XCLIP), which
//     keeps serving a text it was given after this program lets go.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/selection/sources.hpp"

typedef struct _XDisplay Display;

namespace tolvik::x11::selection {

using namespace platform::selection;

// One display connection used by one thread at a time. An X error on it
// (a window of another program gone while we ask about it) fails only the
// request that caused it.
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* display() const { return display_; }
  std::mutex& mutex() { return mutex_; }

 private:
  Display* display_ = nullptr;
  std::mutex mutex_;
};

// X11 has no panel that takes keys without becoming the active window, so
// while our own panel is active the application in front is taken to be the
// last one that was active before it.
class XFrontmostApp final : public FrontmostApp {
 public:
  // The panel's X window, or 0 while it has none (asked on the main thread).
  void set_own_panel(std::function<unsigned long()> panel_window) { panel_window_ = std::move(panel_window); }
  std::optional<Pid> frontmost_pid() override;

 private:
  Connection connection_;
  std::function<unsigned long()> panel_window_;
  std::optional<Pid> before_panel_;
};

class XSelectionReader final : public SelectionReader {
 public:
  XSelectionReader() = default;
  ~XSelectionReader() override;
  XSelectionReader(const XSelectionReader&) = delete;
  XSelectionReader& operator=(const XSelectionReader&) = delete;
  std::optional<std::string> selected_text(Pid pid) override;
  // Web content needs no switch on X11.
  void enable_web_accessibility(Pid) override {}

 private:
  Connection connection_;
  unsigned long requestor_ = 0;  // the window answers are sent to, made on first use
};

class XPointerButtons final : public PointerButtons {
 public:
  bool left_button_down() override;

 private:
  Connection connection_;
};

class XTestKeySynthesiser final : public KeySynthesiser {
 public:
  void post_copy(std::optional<Pid> pid) override;

 private:
  Connection connection_;
};

class XclipClipboard final : public Clipboard {
 public:
  XclipClipboard();
  std::optional<std::string> text() override;
  void set_text(const std::string& text) override;

 private:
  std::string xclip_;
};

}  // namespace tolvik::x11::selection
