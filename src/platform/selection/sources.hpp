// Where selected text comes from: the frontmost application, its selection,
// the clipboard and a synthesised copy. The application's implementations
// read X11; tests use the fakes beside this file.
#pragma once

#include <optional>
#include <string>

namespace tolvik::platform::selection {

using Pid = int;

class FrontmostApp {
 public:
  virtual ~FrontmostApp() = default;
  // The process id of the application in front, or none. Main thread only.
  virtual std::optional<Pid> frontmost_pid() = 0;
};

class SelectionReader {
 public:
  virtual ~SelectionReader() = default;
  // The text selected in that application, or none (also for an empty text).
  virtual std::optional<std::string> selected_text(Pid pid) = 0;
  // Asks the application to expose its web content to the reader; results
  // are ignored.
  virtual void enable_web_accessibility(Pid pid) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text, untrimmed; none when it holds none or is empty.
  virtual std::optional<std::string> text() = 0;
  // Failures are ignored.
  virtual void set_text(const std::string& text) = 0;
};

class KeySynthesiser {
 public:
  virtual ~KeySynthesiser() = default;
  // Posts the copy shortcut's key down and up, to that application when
  // known, else to whatever is in front. Nothing is posted when the system
  // gives no event source.
  virtual void post_copy(std::optional<Pid> pid) = 0;
};

class PointerButtons {
 public:
  virtual ~PointerButtons() = default;
  // Whether the left button is held, as all devices together report it.
  virtual bool left_button_down() = 0;
};

}  // namespace tolvik::platform::selection
