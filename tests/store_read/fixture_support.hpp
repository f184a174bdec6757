// Test databases for the readers, filled with plain SQL INSERTs (never the
// writer), so each test states exactly which rows are stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::store::read::testing {

// One `item` row; every field has a plain default.
struct ItemRow {
  std::string id{};
  std::optional<std::string> project_id{};
  std::string kind = "todo";
  std::string title = "t";
  std::string body{};
  std::optional<std::string> at{};
  std::optional<std::int64_t> duration{};
  std::optional<std::string> rrule{};
  std::optional<std::string> reminder_rule{};
  std::optional<std::int64_t> reminder_value{};
  std::string status = "open";
  std::int64_t starred = 0;
  std::int64_t ord = 0;
  std::string created_at = "2026-07-01T08:00";
  std::string updated_at = "2026-07-01T08:00";
  std::optional<std::string> deleted_at{};
  std::int64_t deleted_with_parent = 0;
};

// A migrated database in a temporary directory.
class Fixture {
 public:
  Fixture();

  db::Connection& conn() { return conn_; }

  // Runs SQL and fails the test when it does not succeed.
  void exec(const std::string& sql);
  // Lets later INSERTs store words the CHECK constraints would refuse, as a
  // file written by another build could hold them.
  void allow_any_word();

  void item(const ItemRow& row);
  void folder(const std::string& id, const std::string& status = "Active", std::int64_t ord = 0,
              std::int64_t collapsed = 0);
  void project(const std::string& id, const std::optional<std::string>& folder_id, const std::string& status = "Active",
               std::int64_t ord = 0);
  void tag(const std::string& id, const std::string& name, const std::string& color = "blue");
  void person(const std::string& id, const std::string& name);
  void tag_item(const std::string& item_id, const std::string& tag_id);
  void person_item(const std::string& item_id, const std::string& person_id);
  void attachment(const std::string& id, const std::string& item_id, const std::string& added_at,
                  const std::string& name = "a.txt");
  void link(const std::string& id, const std::string& from_id, const std::string& to_kind, const std::string& to_id,
            const std::string& created_at, const std::string& provenance = "inferred");
  void change(const std::string& id, const std::string& target_kind, const std::string& target_id,
              const std::string& at, const std::string& field = "title");

 private:
  tolvik::testing::TempDir dir_;
  db::Connection conn_;
};

}  // namespace tolvik::store::read::testing
