/*
 * Deletes the pending-deletion rows whose rel_path equals the given path, wrapping a database
 * failure in StoreError.
 */
#include "attachment/pending.hpp"

namespace tolvik::attachment::pending {

store::StoreResult<void> strike(db::Connection& conn, std::string_view rel_path) {
  auto done = conn.execute("DELETE FROM attachment_pending_deletion WHERE rel_path = ?1", rel_path);
  if (!done) return std::unexpected(store::StoreError(std::move(done.error())));
  return {};
}

}  // namespace tolvik::attachment::pending
