// Stored paths of attachment files, for the attachment command.
#include <string>

#include "store/read.hpp"
#include "store/columns.hpp"
#include "store/query.hpp"

namespace tolvik::store::read {

StoreResult<std::vector<std::string>> pending_deletions(Connection& conn) {
  return query::collect<std::string>(conn, "SELECT rel_path FROM attachment_pending_deletion ORDER BY since, rel_path",
                                      [](const db::Statement& row) { return col::text(row, 0); });
}

StoreResult<std::string> attachment_rel_path(Connection& conn, std::string_view id) {
  auto path = query::first<std::string>(conn, "SELECT rel_path FROM attachment WHERE id=?1",
                                         [](const db::Statement& row) { return col::text(row, 0); }, id);
  if (!path) return std::unexpected(std::move(path.error()));
  if (!*path) return std::unexpected(StoreError::not_found(label::kAttachment, std::string(id)));
  return std::move(**path);
}

}  // namespace tolvik::store::read
