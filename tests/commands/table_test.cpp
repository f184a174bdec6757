// The registrations of the record and attachment commands: argument keys in
// order, how they are answered, who may call them, and which carry a doc text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "commands/registry.hpp"

namespace tolvik::commands {
namespace {

struct Expected {
  std::string name;
  std::vector<std::string> keys;
};

const std::vector<Expected> kCommands = {
    {"list_sidebar", {}},
    {"list_items", {"projectId"}},
    {"list_all_items", {}},
    {"get_item", {"id"}},
    {"list_today", {"today"}},
    {"list_calendar", {"from", "to"}},
    {"list_trash", {}},
    {"list_changes", {}},
    {"list_timeline", {"projectId"}},
    {"list_links", {}},
    {"list_item_links", {"itemId"}},
    {"list_tags", {}},
    {"list_people", {}},
    {"get_view_pref", {"scope"}},
    {"create_item", {"item", "now"}},
    {"save_item", {"id", "saveInput", "now"}},
    {"purge_item", {"id", "now"}},
    {"reorder_items", {"orderedIds"}},
    {"create_project", {"name", "folderId", "now"}},
    {"create_folder", {"name", "now"}},
    {"set_project_status", {"id", "status", "now"}},
    {"set_folder_status", {"id", "status", "now"}},
    {"set_folder_collapsed", {"id", "collapsed"}},
    {"delete_project", {"id", "now"}},
    {"restore_project", {"id", "now"}},
    {"reorder_sidebar", {"orderedIds"}},
    {"rename_project", {"id", "name", "now"}},
    {"rename_folder", {"id", "name", "now"}},
    {"move_project", {"id", "folderId", "now"}},
    {"purge_project", {"id", "now"}},
    {"purge_folder", {"id", "now"}},
    {"create_tag", {"name", "color", "now"}},
    {"rename_tag", {"id", "name"}},
    {"delete_tag", {"id"}},
    {"create_person", {"name", "now"}},
    {"rename_person", {"id", "name"}},
    {"delete_person", {"id"}},
    {"set_view_pref", {"scope", "sort", "group"}},
    {"add_attachment", {"itemId", "sourcePath", "now"}},
    {"remove_attachment", {"id"}},
    {"open_attachment", {"id"}},
};

const std::set<std::string> kWithoutDoc = {
    "get_item",          "list_tags",      "list_people",     "get_view_pref",   "create_project",
    "create_folder",     "set_project_status", "set_folder_collapsed", "reorder_sidebar", "rename_project",
    "rename_folder",     "create_tag",     "create_person"};

TEST(RecordCommandTable, KeysModesGrantsAndDocs) {
  for (const auto& expected : kCommands) {
    SCOPED_TRACE(expected.name);
    const CommandEntry* entry = find_command(expected.name);
    ASSERT_NE(entry, nullptr);
    std::vector<std::string> keys;
    for (const auto& arg : entry->args) keys.push_back(arg.key);
    EXPECT_EQ(keys, expected.keys);
    EXPECT_FALSE(entry->answered_inline);
    EXPECT_FALSE(entry->async_body);
    EXPECT_EQ(entry->windows, unsigned{kMain});
    EXPECT_EQ(entry->doc.empty(), kWithoutDoc.contains(expected.name));
    // Only the view preference read cannot fail.
    EXPECT_EQ(entry->fallible, expected.name != "get_view_pref");
  }
}

TEST(RecordCommandTable, DocLinesEachBeginWithOneSpace) {
  for (const auto& expected : kCommands) {
    const std::string doc(find_command(expected.name)->doc);
    if (doc.empty()) continue;
    SCOPED_TRACE(expected.name);
    std::size_t start = 0;
    while (start <= doc.size()) {
      const std::size_t end = std::min(doc.find('\n', start), doc.size());
      const std::string line = doc.substr(start, end - start);
      if (!line.empty()) {
        EXPECT_EQ(line[0], ' ') << line;
        EXPECT_NE(line.substr(0, 2), "  ") << line;
      }
      start = end + 1;
    }
  }
  EXPECT_EQ(find_command("reorder_items")->doc,
            " Put records in a new order.\n"
            "\n"
            " Deliberately leaves no trace: dragging a ten-row list would otherwise put\n"
            " ten \"order changed\" entries on the timeline and bury everything worth\n"
            " reading.");
}

TEST(RecordCommandTable, ResultTypes) {
  const auto named = [](std::string_view command) { return find_command(command)->result; };
  auto sidebar = named("list_sidebar");
  ASSERT_EQ(sidebar.kind, TypeRef::Kind::Pair);
  EXPECT_EQ(sidebar.items[0].items[0].name, "Folder");
  EXPECT_EQ(sidebar.items[1].items[0].name, "Project");
  auto pref = named("get_view_pref");
  ASSERT_EQ(pref.kind, TypeRef::Kind::Optional);
  EXPECT_EQ(pref.items[0].name, "ViewPref");
  EXPECT_EQ(named("create_item").kind, TypeRef::Kind::String);
  EXPECT_EQ(named("save_item").kind, TypeRef::Kind::Null);
  EXPECT_EQ(named("list_item_links").name, "ItemLinks");
  EXPECT_EQ(find_command("create_item")->args[0].type.name, "NewItemInput");
  EXPECT_EQ(find_command("save_item")->args[1].type.name, "SaveItemInput");
  EXPECT_EQ(find_command("set_folder_status")->args[1].type.name, "ContainerStatus");
  EXPECT_EQ(find_command("create_tag")->args[1].type.name, "TagColor");
}

}  // namespace
}  // namespace tolvik::commands
