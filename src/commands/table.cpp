// The command table, in catalogue order. The generated page client follows
// this order. A command that may change what the database holds says so
// (`writes`): the page counts its calls as writes and reads its lists again
// after them; the dispatch tests hold every command to its mark.
#include <vector>

#include "commands/about.hpp"
#include "commands/attachments.hpp"
#include "commands/greet.hpp"
#include "commands/records.hpp"
#include "commands/registry.hpp"
#include "commands/save_item.hpp"
#include "commands/capture.hpp"
#include "commands/hotkey.hpp"
#include "commands/update.hpp"

namespace tolvik::commands {

TOLVIK_NAMED_TYPE(platform::hotkey::HotkeyStatus, "HotkeyStatus");
TOLVIK_NAMED_TYPE(platform::screenshot::AttachmentFile, "AttachmentFile");
TOLVIK_NAMED_TYPE(beta::BetaClientInfo, "BetaClientInfo");
TOLVIK_NAMED_TYPE(beta::BetaServiceSettings, "BetaServiceSettings");
TOLVIK_NAMED_TYPE(update::UpdateInfo, "UpdateInfo");

namespace {

// Builds the entries in push order, which is the catalogue order that command_table hands out.
// Each make_command call creates a decoder and an encoder for that function's own signature. The
// braced name list must therefore name the parameters after Managed&, in the same order and
// number, because names are matched to parameters by position. A list shorter than the parameters
// throws std::out_of_range from arg_names.at while the table is built.
std::vector<CommandEntry> build_table() {
  std::vector<CommandEntry> t;
  // windows stays at its default of kMain, so window_may_call refuses greet from the capture
  // window; "name" has no underscore and travels unchanged.
  t.push_back(make_command<&greet>({.name = "greet", .answered_inline = true}, {"name"}));

  // Records, projects, folders, tags, people, links, history, view preferences.
  t.push_back(make_command<&list_sidebar>(
      {.name = "list_sidebar",
       .doc = " The sidebar. Each project carries `effective_status`, which already accounts\n"
              " for its folder being archived."},
      {}));
  // "project_id" travels as "projectId". An absent key reaches list_items only when its argument
  // type's ArgCodec sets kMayBeAbsent, and then as a default-constructed value; otherwise the
  // bridge refuses with "invalid args `projectId` for command `list_items`: missing required key
  // projectId".
  t.push_back(make_command<&list_items>(
      {.name = "list_items",
       .doc = " The records in a project, or in the inbox when `project_id` is absent."},
      {"project_id"}));
  // An empty name list fits a function that takes only Managed&; the call then decodes nothing and
  // is never refused for its arguments.
  t.push_back(make_command<&list_all_items>(
      {.name = "list_all_items",
       .doc = " Every record there is, whatever project it sits in."},
      {}));
  // No doc is given, so the entry's doc is CommandMeta's empty default; writes stays false.
  t.push_back(make_command<&get_item>({.name = "get_item"}, {"id"}));
  // The key is "today"; any check of the date's form happens in the argument codec or in
  // list_today, not here.
  t.push_back(make_command<&list_today>(
      {.name = "list_today",
       .doc = " Today in three bands. `today` is a bare date from the frontend."},
      {"today"}));
  // The two arguments are decoded in declaration order. If both fail, the refusal names only
  // "from", because the first argument that fails is the one reported.
  t.push_back(make_command<&list_calendar>(
      {.name = "list_calendar",
       .doc = " Everything on the calendar between two dates, with repeating records already\n"
              " expanded into one entry per appearance."},
      {"from", "to"}));
  t.push_back(make_command<&list_trash>(
      {.name = "list_trash",
       .doc = " What is in the bin — only things deleted on their own, so a binned project\n"
              " is one line rather than everything that was inside it."},
      {}));
  t.push_back(make_command<&list_changes>(
      {.name = "list_changes",
       .doc = " Every change ever recorded, newest first.\n"
              "\n"
              " A record's own history is shown on whichever page that record is open on,\n"
              " and that page does not always know which project the record belongs to —\n"
              " which is why this is not only the per-project timeline below."},
      {}));
  // This uses the same key as list_items, "projectId", but whether it may be left out depends on
  // this function's own parameter type.
  t.push_back(make_command<&list_timeline>(
      {.name = "list_timeline", .doc = " A project's timeline."},
      {"project_id"}));
  t.push_back(make_command<&list_links>(
      {.name = "list_links",
       .doc = " Every link there is. A list draws a count on each row, and asking per record\n"
              " would be one round trip per row."},
      {}));
  // "item_id" travels as "itemId". The key is built once, at registration, and captured by the
  // call lambda, so each dispatch only looks it up.
  t.push_back(make_command<&list_item_links>(
      {.name = "list_item_links",
       .doc = " Both directions of a record's links: what it mentions, and what mentions it."},
      {"item_id"}));
  t.push_back(make_command<&list_tags>({.name = "list_tags"}, {}));
  t.push_back(make_command<&list_people>({.name = "list_people"}, {}));
  // get_view_pref and set_view_pref below share the "scope" key; only the setter is marked as
  // writing.
  t.push_back(make_command<&get_view_pref>({.name = "get_view_pref"}, {"scope"}));
  // This is the first entry with writes set. The designated initialisers must follow CommandMeta's
  // member order (name, writes, answered_inline, async_body, windows, doc), or the table does not
  // compile.
  t.push_back(make_command<&create_item>(
      {.name = "create_item", .writes = true,
       .doc = " Add a record.\n"
              "\n"
              " `duration` is minutes and only means something when `at` names an hour; the\n"
              " combination is checked rather than quietly corrected."},
      {"item", "now"}));
  // The three names line up with save_item(Managed&, id, save_input, now). "save_input" travels as
  // "saveInput", and because ArgCodec<SaveItemInput> sets kMayBeAbsent to false, a call without
  // that key is refused before save_item runs. On success the answer is the JSON text "null",
  // since save_item returns CommandResult<void>; a store failure answers the AppError object
  // instead.
  t.push_back(make_command<&save_item>(
      {.name = "save_item", .writes = true,
       .doc = " Save a record: fields, tags, people and bin state together, one commit."},
      {"id", "save_input", "now"}));
  // This is the same {"id", "now"} list as delete_project, restore_project, purge_project and
  // purge_folder below.
  t.push_back(make_command<&purge_item>(
      {.name = "purge_item", .writes = true,
       .doc = " Remove a record for good, and delete the bytes of anything attached to it."},
      {"id", "now"}));
  // "ordered_ids" travels as "orderedIds", the same key reorder_sidebar uses.
  t.push_back(make_command<&reorder_items>(
      {.name = "reorder_items", .writes = true,
       .doc = " Put records in a new order.\n"
              "\n"
              " Deliberately leaves no trace: dragging a ten-row list would otherwise put\n"
              " ten \"order changed\" entries on the timeline and bury everything worth\n"
              " reading."},
      {"ordered_ids"}));
  // "folder_id" becomes "folderId". The names, not their types, fix the keys, so renaming an entry
  // in this list changes the key the page must send.
  t.push_back(make_command<&create_project>({.name = "create_project", .writes = true}, {"name", "folder_id", "now"}));
  t.push_back(make_command<&create_folder>({.name = "create_folder", .writes = true}, {"name", "now"}));
  t.push_back(make_command<&set_project_status>({.name = "set_project_status", .writes = true}, {"id", "status", "now"}));
  // This takes the same three names as set_project_status, so the page sends id, status and now to
  // either command.
  t.push_back(make_command<&set_folder_status>(
      {.name = "set_folder_status", .writes = true,
       .doc = " Archive, bin or reactivate a folder.\n"
              "\n"
              " What is inside is left untouched: whether a project counts as archived is\n"
              " worked out on read from both statuses, so that a project archived on its own\n"
              " is still archived after the folder comes back."},
      {"id", "status", "now"}));
  // There is no "now" argument here, unlike the status and rename commands around it.
  t.push_back(make_command<&set_folder_collapsed>({.name = "set_folder_collapsed", .writes = true}, {"id", "collapsed"}));
  t.push_back(make_command<&delete_project>(
      {.name = "delete_project", .writes = true,
       .doc = " Put a project in the bin along with its records, which are marked as having\n"
              " gone with it so the bin shows one line instead of forty."},
      {"id", "now"}));
  t.push_back(make_command<&restore_project>(
      {.name = "restore_project", .writes = true,
       .doc = " Take a project out of the bin, bringing back exactly the records that went\n"
              " in with it — not the ones deleted on their own beforehand."},
      {"id", "now"}));
  t.push_back(make_command<&reorder_sidebar>({.name = "reorder_sidebar", .writes = true}, {"ordered_ids"}));
  t.push_back(make_command<&rename_project>({.name = "rename_project", .writes = true}, {"id", "name", "now"}));
  t.push_back(make_command<&rename_folder>({.name = "rename_folder", .writes = true}, {"id", "name", "now"}));
  // The key is "folderId", as in create_project. Leaving it out means the top level only if that
  // parameter's codec allows absence; otherwise the bridge refuses before move_project runs.
  t.push_back(make_command<&move_project>(
      {.name = "move_project", .writes = true,
       .doc = " Move a project into a folder, or out to the top level when `folder_id` is\n"
              " absent."},
      {"id", "folder_id", "now"}));
  t.push_back(make_command<&purge_project>(
      {.name = "purge_project", .writes = true,
       .doc = " Remove a project for good, along with everything filed under it and the\n"
              " bytes of anything attached."},
      {"id", "now"}));
  t.push_back(make_command<&purge_folder>(
      {.name = "purge_folder", .writes = true,
       .doc = " Remove a folder for good. Its projects move to the top level rather than\n"
              " going with it."},
      {"id", "now"}));
  // "color" passes through camel_case unchanged, like every single-word name.
  t.push_back(make_command<&create_tag>({.name = "create_tag", .writes = true}, {"name", "color", "now"}));
  // rename_tag and rename_person take no "now", unlike rename_project and rename_folder.
  t.push_back(make_command<&rename_tag>(
      {.name = "rename_tag", .writes = true,
       .doc = " Rename a tag. Records carry the id, so this reaches all of them at once."},
      {"id", "name"}));
  t.push_back(make_command<&delete_tag>(
      {.name = "delete_tag", .writes = true,
       .doc = " Remove a tag. Every record that carried it stays exactly where it is."},
      {"id"}));
  t.push_back(make_command<&create_person>({.name = "create_person", .writes = true}, {"name", "now"}));
  t.push_back(make_command<&rename_person>(
      {.name = "rename_person", .writes = true,
       .doc = " Rename a person, e.g. to correct a misspelling. Records point at the id, so\n"
              " the correction reaches every one of them."},
      {"id", "name"}));
  t.push_back(make_command<&delete_person>(
      {.name = "delete_person", .writes = true,
       .doc = " Remove a person. As with tags, only the association goes."},
      {"id"}));
  // All three arguments are required unless their codecs allow absence. A call missing both "sort"
  // and "group" is refused naming sort, as long as scope decodes.
  t.push_back(make_command<&set_view_pref>(
      {.name = "set_view_pref", .writes = true,
       .doc = " Remember how someone likes one project or folder sorted and grouped."},
      {"scope", "sort", "group"}));

  // Attachments.
  t.push_back(make_command<&add_attachment>(
      {.name = "add_attachment", .writes = true,
       .doc = " Copies a file the person dropped or picked into the app's own directory and\n"
              " attaches it to a record.\n"
              "\n"
              " The bytes are copied before the row is written: an attachment that is\n"
              " listed but cannot be opened is a worse outcome than one that never appeared."},
      {"item_id", "source_path", "now"}));
  t.push_back(make_command<&remove_attachment>(
      {.name = "remove_attachment", .writes = true,
       .doc = " Removes an attachment and deletes its bytes. Nothing offers a removed\n"
              " attachment back, so keeping them would only take space nobody can reclaim."},
      {"id"}));

  // answered_inline means the command runs on the caller's thread before dispatch returns. windows
  // stays kMain, so only the main window may ask.
  t.push_back(make_command<&hotkey_status>(
      {.name = "hotkey_status",
       .answered_inline = true,
       .doc = " Whether double-tapping Control currently works. The frontend uses this to\n"
              " decide between explaining the gesture and asking for the permission."},
      {}));
  t.push_back(make_command<&hotkey_permission_target>(
      {.name = "hotkey_permission_target",
       .answered_inline = true,
       .doc = " Which application the user has to tick under Input Monitoring during\n"
              " development. `None` means this build is its own `.app` and can be added\n"
              " directly."},
      {}));
  // open_attachment keeps the default of kMain, while its capture-panel counterpart below is
  // registered with kCapture alone, so neither window can reach the other's opener.
  t.push_back(make_command<&open_attachment>(
      {.name = "open_attachment",
       .doc = " Opens an attachment with whatever the system opens that kind of file with.\n"
              "\n"
              " Takes an id, never a path: a command taking a path would open any file on\n"
              " the machine for anyone who could reach the page."},
      {"id"}));
  // With kCapture alone, window_may_call returns false for the main window, because kMain's bit is
  // not set.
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
  // async_body only sets the catalogue's asynchronous flag; it is separate from answered_inline,
  // which stays false here.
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
  // Like hotkey_status, this is inline and open to the main window only; with no arguments, it is
  // never refused for its input.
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
  // kBoth sets both bits, so window_may_call admits either known label; any other window label is
  // still refused.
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
  // Capture-only: the main window cannot call the command that brings the main window itself
  // forward.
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
  // "width" and "height" are decoded in that order, so a bad width is the one reported even if
  // height is also bad.
  t.push_back(make_command<&resize_capture_window>(
      {.name = "resize_capture_window",
       .async_body = true,
       .windows = kBoth,
       .doc = " Resizes the panel to its content, which the frontend measures and reports."},
      {"width", "height"}));
  // "now_millis" travels as "nowMillis". The result's JSON comes from the ResultCodec of the
  // function's return type, or of the expected value type when the return carries AppError.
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
  // Both beta commands are inline and open to the main window only.
  t.push_back(make_command<&beta_service_settings>(
      {.name = "beta_service_settings",
       .answered_inline = true,
       .doc = " Where the diagnostics page reaches the test service, with the access token\n"
              " from this run's environment; the page bundle itself holds neither."},
      {}));
  // This entry has no writes mark and no async flag, and windows stays at kMain.
  t.push_back(make_command<&check_update>(
      {.name = "check_update",
       .doc = " Asks the update server for a version newer than this one. `None` means\n"
              " there is none; an offered version that is not newer is refused."},
      {}));
  // "version" is required unless its codec allows absence. The command is not marked writes, so
  // the page does not count it as a database write.
  t.push_back(make_command<&download_and_install_update>(
      {.name = "download_and_install_update",
       .doc = " Downloads the update the last check found, with progress as\n"
              " `tolvik://update-download` events, and puts it in place of the running\n"
              " program once its signature verifies. The running program is untouched\n"
              " when anything fails; the restart is the shell's."},
      {"version"}));
  // The names and docs are string_views over literals, so the entries stay valid after t is moved
  // out.
  return t;
}

}  // namespace

// The table is a function-local static: it is built on the first call, and C++ guarantees a single
// initialisation even if threads race to it. Every later span points into that same vector for the
// rest of the program.
std::span<const CommandEntry> command_table() {
  static const std::vector<CommandEntry> table = build_table();
  return table;
}

}  // namespace tolvik::commands
