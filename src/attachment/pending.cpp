#include "attachment/pending.hpp"

namespace tolvik::attachment::pending {

namespace {
shared::db::DbResult<std::string> first_text(shared::db::Statement& row) { return row.column_text(0); }
}  // namespace

store::StoreResult<std::vector<std::string>> list(shared::db::Connection& conn) {
  return store::lift(conn.query<std::string>(
      "SELECT rel_path FROM attachment_pending_deletion ORDER BY since, rel_path", first_text));
}

store::StoreResult<void> strike(shared::db::Connection& conn, std::string_view rel_path) {
  auto done = conn.execute("DELETE FROM attachment_pending_deletion WHERE rel_path = ?1", rel_path);
  if (!done) return std::unexpected(store::StoreError(std::move(done.error())));
  return {};
}

store::StoreResult<std::string> attachment_rel_path(shared::db::Connection& conn, std::string_view id) {
  auto row = conn.query_one<std::string>("SELECT rel_path FROM attachment WHERE id=?1", first_text, id);
  if (!row) return std::unexpected(store::StoreError(std::move(row.error())));
  if (!*row) return std::unexpected(store::StoreError::not_found(store::label::kAttachment, std::string(id)));
  return std::move(**row);
}

}  // namespace tolvik::attachment::pending
