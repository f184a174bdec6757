// What the command table guarantees the pages and the catalogue: each name
// once, in snake case; argument keys the camelCase of the argument names,
// each once; every record command served to the main window alone, on the
// worker pool, and failing only with an AppError (the view preference read
// cannot fail). The keys themselves are the catalogue's, checked against the
// page client by the bindings test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "commands/registry.hpp"

namespace tolvik::commands {
namespace {

// The record and attachment commands the main window's pages call.
const std::vector<std::string> kRecordCommands = {
    "list_sidebar",      "list_items",         "list_all_items",       "get_item",          "list_today",
    "list_calendar",     "list_trash",         "list_changes",         "list_timeline",     "list_links",
    "list_item_links",   "list_tags",          "list_people",          "get_view_pref",     "create_item",
    "save_item",         "purge_item",         "reorder_items",        "create_project",    "create_folder",
    "set_project_status", "set_folder_status", "set_folder_collapsed", "delete_project",    "restore_project",
    "reorder_sidebar",   "rename_project",     "rename_folder",        "move_project",      "purge_project",
    "purge_folder",      "create_tag",         "rename_tag",           "delete_tag",        "create_person",
    "rename_person",     "delete_person",      "set_view_pref",        "add_attachment",    "remove_attachment",
    "open_attachment",
};

// Accepts only non-empty ASCII lowercase letters, digits and underscores that neither start nor
// end with an underscore. So list_items passes and listItems, _x and x_ fail, while a__b or 1x
// would still pass.
bool is_snake_case(std::string_view name) {
  return !name.empty() && name.front() != '_' && name.back() != '_' &&
         std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

TEST(CommandTable, NamesAndKeysAreUniqueAndFollowTheirArgumentNames) {
  std::set<std::string> names;
  for (const auto& entry : command_table()) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_TRUE(is_snake_case(entry.name));
    // insert sets second to false when the name is already in the set.
    EXPECT_TRUE(names.insert(std::string(entry.name)).second) << "registered twice";
    // A lookup by name must yield the table's own entry, compared by address, so lookup and
    // iteration see the same record.
    EXPECT_EQ(find_command(entry.name), &entry);
    std::set<std::string> keys;
    for (const auto& arg : entry.args) {
      EXPECT_TRUE(is_snake_case(arg.name)) << arg.name;
      EXPECT_EQ(arg.key, camel_case(arg.name));
      // keys is fresh for each entry, so two commands may share a key; only a repeat within one
      // entry fails.
      EXPECT_TRUE(keys.insert(arg.key).second) << "key twice: " << arg.key;
    }
    // windows is a bit mask, and it must share at least one bit with kBoth.
    EXPECT_NE(entry.windows & kBoth, 0u) << "served to no window";
    // call is tested only for being set, so an entry with an empty body fails here.
    EXPECT_TRUE(entry.call) << "registered without a body";
  }
  EXPECT_EQ(find_command("no_such_command"), nullptr);
}

TEST(RecordCommandTable, MainWindowOnlyOnThePoolAndFallible) {
  for (const auto& name : kRecordCommands) {
    SCOPED_TRACE(name);
    const CommandEntry* entry = find_command(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->answered_inline);
    EXPECT_FALSE(entry->async_body);
    // This must equal kMain exactly, so an entry served to both windows fails too.
    EXPECT_EQ(entry->windows, unsigned{kMain});
    // Only the view preference read cannot fail.
    EXPECT_EQ(entry->fallible, name != "get_view_pref");
  }
}

TEST(RecordCommandTable, DocLinesEachBeginWithOneSpace) {
  for (const auto& entry : command_table()) {
    const std::string doc(entry.doc);
    if (doc.empty()) continue;
    SCOPED_TRACE(std::string(entry.name));
    std::size_t start = 0;
    // The loop runs while start <= size so the text after the last newline is checked. With no
    // newline left, find gives npos, min clamps it to size, and start then passes size to end the
    // loop. For ' a\n\n b' the lines are ' a', '' and ' b', and the empty one is skipped.
    while (start <= doc.size()) {
      const std::size_t end = std::min(doc.find('\n', start), doc.size());
      const std::string line = doc.substr(start, end - start);
      if (!line.empty()) {
        EXPECT_EQ(line[0], ' ') << line;
        // Exactly one space is allowed: a second leading space fails here even though the check
        // above passed.
        EXPECT_NE(line.substr(0, 2), "  ") << line;
      }
      start = end + 1;
    }
  }
  // One doc is pinned in full, blank separator line included, as an example that meets the rule
  // above.
  EXPECT_EQ(find_command("reorder_items")->doc,
            " Put records in a new order.\n"
            "\n"
            " Deliberately leaves no trace: dragging a ten-row list would otherwise put\n"
            " ten \"order changed\" entries on the timeline and bury everything worth\n"
            " reading.");
}

TEST(RecordCommandTable, ResultTypes) {
  // Dereferences the lookup without checking, so every command named below must be registered.
  const auto named = [](std::string_view command) { return find_command(command)->result; };
  auto sidebar = named("list_sidebar");
  // list_sidebar answers a Pair. Each half wraps one named type as its first item: Folder, then
  // Project.
  ASSERT_EQ(sidebar.kind, TypeRef::Kind::Pair);
  EXPECT_EQ(sidebar.items[0].items[0].name, "Folder");
  EXPECT_EQ(sidebar.items[1].items[0].name, "Project");
  auto pref = named("get_view_pref");
  ASSERT_EQ(pref.kind, TypeRef::Kind::Optional);
  EXPECT_EQ(pref.items[0].name, "ViewPref");
  EXPECT_EQ(named("create_item").kind, TypeRef::Kind::String);
  EXPECT_EQ(named("save_item").kind, TypeRef::Kind::Null);
  EXPECT_EQ(named("list_item_links").name, "ItemLinks");
  // args are indexed by position, so args[1] is the command's second argument.
  EXPECT_EQ(find_command("create_item")->args[0].type.name, "NewItemInput");
  EXPECT_EQ(find_command("save_item")->args[1].type.name, "SaveItemInput");
  EXPECT_EQ(find_command("set_folder_status")->args[1].type.name, "ContainerStatus");
  EXPECT_EQ(find_command("create_tag")->args[1].type.name, "TagColor");
}

}  // namespace
}  // namespace tolvik::commands
