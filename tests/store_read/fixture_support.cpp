#include "store_read/fixture_support.hpp"

#include <gtest/gtest.h>

#include "db/migrate.hpp"

namespace tolvik::store::read::testing {

namespace {

template <class... Args>
void run(db::Connection& conn, const std::string& sql, const Args&... args) {
  auto done = conn.execute(sql, args...);
  ASSERT_TRUE(done) << sql << ": " << done.error().message;
}

}  // namespace

Fixture::Fixture() {
  auto opened = db::open((dir_ / "tolvik.db").string());
  if (!opened) {
    ADD_FAILURE() << opened.error().message();
    return;
  }
  conn_ = std::move(*opened);
}

void Fixture::exec(const std::string& sql) {
  auto done = conn_.exec(sql);
  ASSERT_TRUE(done) << sql << ": " << done.error().message;
}

void Fixture::allow_any_word() { exec("PRAGMA ignore_check_constraints = ON"); }

void Fixture::item(const ItemRow& r) {
  run(conn_,
      "INSERT INTO item (id, project_id, kind, title, body, at, duration, rrule, reminder_rule, reminder_value, "
      "status, starred, ord, created_at, updated_at, deleted_at, deleted_with_parent) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
      r.id, r.project_id, r.kind, r.title, r.body, r.at, r.duration, r.rrule, r.reminder_rule, r.reminder_value,
      r.status, r.starred, r.ord, r.created_at, r.updated_at, r.deleted_at, r.deleted_with_parent);
}

void Fixture::folder(const std::string& id, const std::string& status, std::int64_t ord, std::int64_t collapsed) {
  run(conn_,
      "INSERT INTO folder (id, name, status, status_changed_at, collapsed, ord, created_at, updated_at) "
      "VALUES (?1, ?1 || ' name', ?2, '2026-07-02T10:00', ?3, ?4, '2026-07-01T10:00', '2026-07-03T10:00')",
      id, status, collapsed, ord);
}

void Fixture::project(const std::string& id, const std::optional<std::string>& folder_id, const std::string& status,
                      std::int64_t ord) {
  run(conn_,
      "INSERT INTO project (id, folder_id, name, status, status_changed_at, ord, created_at, updated_at) "
      "VALUES (?1, ?2, ?1 || ' name', ?3, '2026-07-02T11:00', ?4, '2026-07-01T11:00', '2026-07-03T11:00')",
      id, folder_id, status, ord);
}

void Fixture::tag(const std::string& id, const std::string& name, const std::string& color) {
  run(conn_, "INSERT INTO tag (id, name, color, created_at) VALUES (?1, ?2, ?3, '2026-07-01T08:00')", id, name, color);
}

void Fixture::person(const std::string& id, const std::string& name) {
  run(conn_, "INSERT INTO person (id, name, created_at) VALUES (?1, ?2, '2026-07-01T08:00')", id, name);
}

void Fixture::tag_item(const std::string& item_id, const std::string& tag_id) {
  run(conn_, "INSERT INTO item_tag (item_id, tag_id) VALUES (?1, ?2)", item_id, tag_id);
}

void Fixture::person_item(const std::string& item_id, const std::string& person_id) {
  run(conn_, "INSERT INTO item_person (item_id, person_id) VALUES (?1, ?2)", item_id, person_id);
}

void Fixture::attachment(const std::string& id, const std::string& item_id, const std::string& added_at,
                         const std::string& name) {
  run(conn_,
      "INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) "
      "VALUES (?1, ?2, ?3, 'text/plain', 12, ?1 || '/' || ?3, ?4)",
      id, item_id, name, added_at);
}

void Fixture::link(const std::string& id, const std::string& from_id, const std::string& to_kind,
                   const std::string& to_id, const std::string& created_at, const std::string& provenance) {
  run(conn_,
      "INSERT INTO object_link (id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at) "
      "VALUES (?1, 'item', ?2, ?3, ?4, 'mentions', ?5, ?6)",
      id, from_id, to_kind, to_id, provenance, created_at);
}

void Fixture::change(const std::string& id, const std::string& target_kind, const std::string& target_id,
                     const std::string& at, const std::string& field) {
  run(conn_,
      "INSERT INTO change (id, target_kind, target_id, at, field, from_value, to_value) "
      "VALUES (?1, ?2, ?3, ?4, ?5, NULL, ?1 || ' to')",
      id, target_kind, target_id, at, field);
}

}  // namespace tolvik::store::read::testing
