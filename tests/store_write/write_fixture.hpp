// A migrated database in a temporary folder, with bare-SQL seeding, row
// dumps for comparing the whole database before and after a write, and a
// way to make one statement fail on purpose. Header-only so the save-flow
// tests can include it too.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/migrate.hpp"
#include "store/error.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::testing {

using db::Connection;
using db::DbResult;
using db::Statement;

// Every value of a row as text ("NULL" for NULL), joined by "|".
inline std::string row_text(Statement& row) {
  std::string out;
  for (int c = 0; c < row.column_count(); ++c) {
    if (c > 0) out += "|";
    out += row.is_null(c) ? std::string("NULL") : row.column_text(c);
  }
  return out;
}

class WriteDb {
 public:
  WriteDb() {
    auto opened = db::open((dir_ / "tolvik.db").string());
    if (!opened) throw std::runtime_error(opened.error().message());
    conn_ = std::move(*opened);
  }

  Connection& conn() { return conn_; }
  std::string path() const { return (dir_ / "tolvik.db").string(); }

  // Runs SQL that must succeed (seeding, triggers).
  void exec(const std::string& sql) {
    auto r = conn_.exec(sql);
    ASSERT_TRUE(r.has_value()) << sql << ": " << r.error().message;
  }

  // The rows of a query, each as row_text.
  std::vector<std::string> rows(const std::string& sql) {
    auto r = conn_.query<std::string>(sql, [](Statement& s) -> DbResult<std::string> { return row_text(s); });
    EXPECT_TRUE(r.has_value()) << sql << ": " << (r ? "" : r.error().message);
    return r.value_or(std::vector<std::string>{});
  }

  // The one value of a query, or "<no row>".
  std::string value(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() ? std::string("<no row>") : r.front();
  }

  // Every row of every table the writers touch, for before/after comparison.
  std::string snapshot() {
    static const char* kTables[] = {"folder",      "project",     "item",       "person",
                                    "tag",         "item_tag",    "item_person", "attachment",
                                    "object_link", "change",      "view_pref",  "attachment_pending_deletion"};
    std::string out;
    for (const char* table : kTables) {
      out += std::string("[") + table + "]\n";
      for (const auto& row : rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid")) out += row + "\n";
    }
    return out;
  }

  // History rows of one target, oldest first: "field|from|to|at".
  std::vector<std::string> history(const std::string& target_id) {
    return rows("SELECT field, from_value, to_value, at FROM change WHERE target_id = '" + target_id +
                "' ORDER BY rowid");
  }

  // Makes every `op` ("INSERT", "UPDATE" or "DELETE") on `table` fail with
  // "forced failure" until drop_failures(); `when` narrows it to some rows
  // (a trigger condition over NEW or OLD).
  void fail_on(const std::string& op, const std::string& table, const std::string& when = "") {
    exec("CREATE TEMP TRIGGER fail_" + op + "_" + table + " BEFORE " + op + " ON main." + table +
         (when.empty() ? "" : " WHEN " + when) + " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    failures_.push_back("fail_" + op + "_" + table);
  }
  void drop_failures() {
    for (const auto& name : failures_) exec("DROP TRIGGER temp." + name);
    failures_.clear();
  }

  // ---- seeding with bare SQL ----------------------------------------------

  void folder(const std::string& id, const std::string& name, int ord = 0, const std::string& status = "Active") {
    exec("INSERT INTO folder (id, name, status, status_changed_at, collapsed, ord, created_at, updated_at) "
         "VALUES ('" + id + "', '" + name + "', '" + status + "', 'T0', 0, " + std::to_string(ord) +
         ", 'T0', 'T0')");
  }

  void project(const std::string& id, const std::string& name, const std::string& folder_sql = "NULL", int ord = 0,
               const std::string& status = "Active") {
    exec("INSERT INTO project (id, folder_id, name, status, status_changed_at, ord, created_at, updated_at) "
         "VALUES ('" + id + "', " + folder_sql + ", '" + name + "', '" + status + "', 'T0', " +
         std::to_string(ord) + ", 'T0', 'T0')");
  }

  // `columns` and `values` add to the fixed ones (id, kind, title, created_at, updated_at).
  void item(const std::string& id, const std::string& kind, const std::string& title,
            const std::string& columns = "", const std::string& values = "") {
    exec("INSERT INTO item (id, kind, title, created_at, updated_at" + (columns.empty() ? "" : ", " + columns) +
         ") VALUES ('" + id + "', '" + kind + "', '" + title + "', 'T0', 'T0'" +
         (values.empty() ? "" : ", " + values) + ")");
  }

  void tag(const std::string& id, const std::string& name) {
    exec("INSERT INTO tag (id, name, color, created_at) VALUES ('" + id + "', '" + name + "', 'blue', 'T0')");
  }

  void person(const std::string& id, const std::string& name) {
    exec("INSERT INTO person (id, name, created_at) VALUES ('" + id + "', '" + name + "', 'T0')");
  }

  void attachment(const std::string& id, const std::string& item_id, const std::string& rel_path) {
    exec("INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) VALUES ('" + id + "', '" +
         item_id + "', 'f.txt', 'text/plain', 3, '" + rel_path + "', 'T0')");
  }

  void link(const std::string& id, const std::string& from_id, const std::string& to_kind, const std::string& to_id,
            const std::string& provenance = "inferred") {
    exec("INSERT INTO object_link (id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at) VALUES ('" +
         id + "', 'item', '" + from_id + "', '" + to_kind + "', '" + to_id + "', 'mentions', '" + provenance +
         "', 'T0')");
  }

  // Stores a word the CHECK constraints would refuse, as a newer build might.
  void store_unchecked(const std::string& sql) {
    exec("PRAGMA ignore_check_constraints = ON");
    exec(sql);
    exec("PRAGMA ignore_check_constraints = OFF");
  }

 private:
  TempDir dir_;
  Connection conn_;
  std::vector<std::string> failures_;
};

// The error's message, or "<ok>" when there was none.
template <class T>
std::string message_of(const store::StoreResult<T>& result) {
  return result ? std::string("<ok>") : result.error().message();
}

}  // namespace tolvik::testing
