/*
 * Checks that each record's column list names only columns of its table in the migrated schema,
 * and that it has as many names as that record's RecordRow reads; it also pins the exact item
 * list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/migrate.hpp"
#include "store/read/rows.hpp"
#include "store/record_row.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::store {
namespace {

// Splits on ", " and strips one pair of surrounding double quotes, so `a, "b"` gives a and b; the
// last name has no separator after it, so find returns npos and the loop ends.
std::vector<std::string> split_columns(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const std::size_t end = list.find(", ");
    std::string name(list.substr(0, end));
    // The size check leaves a lone double quote as it is.
    if (name.size() > 1 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    names.push_back(name);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 2);
  }
  return names;
}

// The columns each record's field table reads are columns of its table in
// the migrated schema, as many as its row reader reads.
TEST(RecordColumns, EachFieldTableReadsColumnsOfItsTable) {
  tolvik::testing::TempDir dir;
  auto conn = db::open((dir / "tolvik.db").string());
  ASSERT_TRUE(conn);
  const struct {
    const char* table;
    std::string_view columns;
    int read;
  } cases[] = {
      {"item", read::kItemColumns, RecordRow<model::fields::kItem>::kColumnCount},
      {"folder", read::kFolderColumns, RecordRow<model::fields::kFolder>::kColumnCount},
      {"project", read::kProjectColumns, RecordRow<model::fields::kProject>::kColumnCount},
      {"tag", read::kTagColumns, RecordRow<model::fields::kTag>::kColumnCount},
      {"person", read::kPersonColumns, RecordRow<model::fields::kPerson>::kColumnCount},
      {"object_link", read::kLinkColumns, RecordRow<model::fields::kObjectLink>::kColumnCount},
      {"change", read::kChangeColumns, RecordRow<model::fields::kChange>::kColumnCount},
      {"attachment", read::kAttachmentColumns, RecordRow<model::fields::kAttachment>::kColumnCount},
      {"view_pref", read::kViewPrefColumns, RecordRow<model::fields::kViewPref>::kColumnCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    auto schema = conn->query<std::string>(
        "SELECT name FROM pragma_table_info(?1)",
        [](const db::Statement& row) -> db::DbResult<std::string> { return row.column_text(0); },
        std::string(c.table));
    ASSERT_TRUE(schema);
    const std::set<std::string> in_table(schema->begin(), schema->end());
    const auto names = split_columns(c.columns);
    // The count check catches a column list and a row reader that have drifted apart in length.
    EXPECT_EQ(static_cast<int>(names.size()), c.read);
    for (const auto& name : names) EXPECT_TRUE(in_table.contains(name)) << name;
  }
  // The item list is the one every item query selects.
  EXPECT_EQ(read::kItemColumns,
            "id, project_id, kind, title, body, at, duration, rrule, reminder_rule, reminder_value, status, starred, "
            "ord, created_at, updated_at, deleted_at, deleted_with_parent");
}

}  // namespace
}  // namespace tolvik::store
