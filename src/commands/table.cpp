// The command table, in catalogue order. The generated page client follows
// this order.
#include <vector>

#include "beta/client_info.hpp"
#include "commands/greet.hpp"
#include "commands/registry.hpp"
#include "lib/capture_commands.hpp"
#include "lib/hotkey_commands.hpp"

namespace tolvik::commands {

TOLVIK_NAMED_TYPE(shared::platform::hotkey::HotkeyStatus, "HotkeyStatus");
TOLVIK_NAMED_TYPE(shared::platform::screenshot::AttachmentFile, "AttachmentFile");
TOLVIK_NAMED_TYPE(beta::BetaClientInfo, "BetaClientInfo");

namespace {

bool hotkey_registered(const Managed& m) { return m.hotkey != nullptr; }

std::vector<CommandEntry> build_table() {
  std::vector<CommandEntry> t;
  t.push_back(make_command<&greet>({.name = "greet", .answered_inline = true}, {"name"}));

  // Records, projects, folders, tags, people, links, history, view preferences.

  // Attachments.

  t.push_back(make_command<&hotkey_status>(
      {.name = "hotkey_status",
       .answered_inline = true,
       .doc = " Whether double-tapping Control currently works. The frontend uses this to\n"
              " decide between explaining the gesture and asking for the permission.",
       .needs = &hotkey_registered,
       .needs_what = "HotkeyState"},
      {}));
  t.push_back(make_command<&hotkey_permission_target>(
      {.name = "hotkey_permission_target",
       .answered_inline = true,
       .doc = " Which application the user has to tick under Input Monitoring during\n"
              " development. `None` means this build is its own `.app` and can be added\n"
              " directly."},
      {}));
  // open_attachment goes here.
  t.push_back(make_command<&open_capture_attachment>(
      {.name = "open_capture_attachment",
       .windows = kCapture,
       .doc = " Opens a conversation attachment with whatever the system would open it\n"
              " with, from the capture panel.\n"
              "\n"
              " The path comes from the webview, and a path from the webview is not to be\n"
              " trusted on its own — this is the same rule `add_attachment` reads by. It is\n"
              " only opened if the app already knows the person meant this file: the\n"
              " operating system reported it dropped onto the window recently, the person\n"
              " chose it in the native file dialog, or the app made it itself (a region\n"
              " screenshot in its own store). Anything else is\n"
              " refused, because a panel that can be summoned by a keystroke must not\n"
              " double as a way to launch arbitrary files."},
      {"path"}));
  t.push_back(make_command<&pick_capture_attachments>(
      {.name = "pick_capture_attachments",
       .windows = kCapture,
       .doc = " Opens the system's own file dialog for the capture panel's ＋ button and\n"
              " returns what the person chose, ready to ride as attachments.\n"
              "\n"
              " The dialog runs on this side on purpose: the chosen paths never pass\n"
              " through the webview before the app trusts them, so choosing a file here\n"
              " *is* the permission to read it — the same standing a drop onto the window\n"
              " has. Each choice is remembered the way a drop is, which is what later\n"
              " lets the attachment be opened by click.\n"
              "\n"
              " An empty list means the dialog was cancelled, which is not an error."},
      {}));
  t.push_back(make_command<&grab_selection>(
      {.name = "grab_selection",
       .async_body = true,
       .windows = kCapture,
       .doc = " Reads the frontmost application's selected text again, on the page's\n"
              " request — the person went back to their document, selected more, and\n"
              " returned to the panel. The result arrives as another `SELECTION_TEXT_EVENT`\n"
              " rather than a return value, so both roads into a selection look the same\n"
              " to the page."},
      {}));
  t.push_back(make_command<&request_hotkey_permission>(
      {.name = "request_hotkey_permission",
       .answered_inline = true,
       .doc = " Asks for the permission the gesture needs, and opens the settings pane if\n"
              " the system declines to show its dialog.\n"
              "\n"
              " Only called when the user asks for it. macOS shows the dialog once per app,\n"
              " so raising it at startup — before anyone has tried the feature — usually\n"
              " gets it dismissed, and it can never be raised again.\n"
              "\n"
              " There is no better moment to ask, either: without the permission we receive\n"
              " no keyboard events at all, so waiting for the user to double-tap Control\n"
              " and prompting then is impossible. That press is invisible to us."},
      {}));
  t.push_back(make_command<&show_capture_window>(
      {.name = "show_capture_window",
       .async_body = true,
       .windows = kBoth,
       .doc = " Brings the panel up on the display the pointer is on.\n"
              "\n"
              " The panel is built at startup, so this only makes it visible. Everything\n"
              " that moves a window goes through the main thread, because the gesture\n"
              " arrives on a background one."},
      {}));
  t.push_back(make_command<&hide_capture_window>(
      {.name = "hide_capture_window",
       .async_body = true,
       .windows = kBoth,
       .doc = " Puts the panel away. Focus returns to whatever the person was in."},
      {}));
  t.push_back(make_command<&focus_main_window>(
      {.name = "focus_main_window",
       .async_body = true,
       .windows = kCapture,
       .doc = " Brings the main window forward: back from the Dock if it was minimised,\n"
              " back on screen if it was closed, and in front with focus either way.\n"
              "\n"
              " The capsule is its own window, but almost everything it agrees to happens\n"
              " in the other one — a proposal appearing where it would land, a jump to the\n"
              " record an answer named. Landing behind a minimised window looks exactly\n"
              " like nothing having happened, so the window is fetched first and the\n"
              " message sent after."},
      {}));
  t.push_back(make_command<&resize_capture_window>(
      {.name = "resize_capture_window",
       .async_body = true,
       .windows = kBoth,
       .doc = " Resizes the panel to its content, which the frontend measures and reports."},
      {"width", "height"}));
  t.push_back(make_command<&capture_region>(
      {.name = "capture_region",
       .async_body = true,
       .windows = kBoth,
       .doc = " Runs the system's region screenshot and returns what it produced.\n"
              "\n"
              " `None` means the user pressed Escape, which is not an error.\n"
              "\n"
              " It is async because the call sits there until the selection is finished. A\n"
              " synchronous command would hold the main thread for as long as the user\n"
              " takes to drag, freezing the interface underneath the crosshair."},
      {"now_millis"}));
  t.push_back(make_command<&beta_client_info>(
      {.name = "beta_client_info",
       .answered_inline = true,
       .doc = " The build and the machine, for the top of the diagnostics page. None of this\n"
              " leaves the Mac by itself; it is shown on screen and attached to events."},
      {}));
  return t;
}

}  // namespace

std::span<const CommandEntry> command_table() {
  static const std::vector<CommandEntry> table = build_table();
  return table;
}

}  // namespace tolvik::commands
