/*
 * Creates, renames and deletes tags and people with one statement each. The exception is deleting
 * a person, which also drops the links that point to them, in one transaction. Renames and deletes
 * go through change_one, which turns a statement that changed no row into NotFound with the given
 * label and id.
 */
#include "store/write/tags_people.hpp"

#include "store/ids.hpp"
#include "store/write/sql.hpp"
#include "store/write/transaction.hpp"

namespace tolvik::store::write {

namespace {

// A statement that must change exactly the row it names.
template <class... Args>
StoreResult<void> change_one(db::Connection& conn, const std::string& text, const char* label,
                             std::string_view id, const Args&... args) {
  // Only `args` are bound as the statement's parameters, and `id` is used just for the error. A
  // caller therefore passes the id again wherever the statement needs it, as rename_tag's (name,
  // id) fills ?1 and ?2.
  auto changed = sql::execute(conn, text, args...);
  if (!changed) return std::unexpected(changed.error());
  if (*changed == 0) return std::unexpected(StoreError::not_found(label, std::string(id)));
  return {};
}

}  // namespace

StoreResult<std::string> create_tag(db::Connection& conn, std::string_view name, model::TagColor color,
                                    std::string_view now) {
  static const std::string kInsert = "INSERT INTO tag (id, name, color, created_at) VALUES (?1, ?2, ?3, ?4)";
  // The id is made here rather than by the database, so it can be answered without reading the row
  // back; a failed insert simply discards it.
  std::string id = ids::make(ids::kTag);
  if (auto inserted = sql::execute(conn, kInsert, id, name, model::to_stored(color), now); !inserted)
    return std::unexpected(inserted.error());
  return id;
}

StoreResult<void> rename_tag(db::Connection& conn, std::string_view id, std::string_view name) {
  static const std::string kUpdate = "UPDATE tag SET name=?1 WHERE id=?2";
  return change_one(conn, kUpdate, label::kTag, id, name, id);
}

StoreResult<void> delete_tag(db::Connection& conn, std::string_view id) {
  static const std::string kDelete = "DELETE FROM tag WHERE id=?1";
  return change_one(conn, kDelete, label::kTag, id, id);
}

StoreResult<std::string> create_person(db::Connection& conn, std::string_view name, std::string_view now) {
  static const std::string kInsert = "INSERT INTO person (id, name, created_at) VALUES (?1, ?2, ?3)";
  std::string id = ids::make(ids::kPerson);
  if (auto inserted = sql::execute(conn, kInsert, id, name, now); !inserted) return std::unexpected(inserted.error());
  return id;
}

StoreResult<void> rename_person(db::Connection& conn, std::string_view id, std::string_view name) {
  static const std::string kUpdate = "UPDATE person SET name=?1 WHERE id=?2";
  return change_one(conn, kUpdate, label::kPerson, id, name, id);
}

StoreResult<void> delete_person(db::Connection& conn, std::string_view id) {
  static const std::string kDelete = "DELETE FROM person WHERE id=?1";
  static const std::string kDropLinks = "DELETE FROM object_link WHERE to_kind='person' AND to_id=?1";
  return in_transaction(conn, [&]() -> StoreResult<void> {
    // A missing person fails the body before the links are touched, and the transaction then rolls
    // back.
    if (auto deleted = change_one(conn, kDelete, label::kPerson, id, id); !deleted) return deleted;
    return sql::run(conn, kDropLinks, id);
  });
}

}  // namespace tolvik::store::write
