#include "store/write/attachments.hpp"

#include "store/common.hpp"
#include "store/ids.hpp"
#include "store/write/sql.hpp"
#include "store/write/transaction.hpp"

namespace tolvik::store::write {

StoreResult<std::string> add_attachment(db::Connection& conn, std::string_view item_id,
                                        std::string_view name, std::string_view mime, std::uint64_t size,
                                        std::string_view rel_path, std::string_view now) {
  static const std::string kInsert =
      "INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
  if (auto prefix = expect_prefix("item_id", ids::kItem, item_id); !prefix) return std::unexpected(prefix.error());
  std::string id = ids::make(ids::kAttachment);
  auto inserted = sql::execute(conn, kInsert, id, item_id, name, mime, static_cast<std::int64_t>(size), rel_path, now);
  if (!inserted) return std::unexpected(inserted.error());
  return id;
}

StoreResult<std::string> remove_attachment(db::Connection& conn, std::string_view id) {
  static const std::string kSelect = "SELECT rel_path FROM attachment WHERE id=?1";
  static const std::string kDelete = "DELETE FROM attachment WHERE id=?1";
  return in_transaction(conn, [&]() -> StoreResult<std::string> {
    auto path = query::first<std::string>(conn, kSelect, sql::first_text, id);
    if (!path) return std::unexpected(path.error());
    if (!*path) return std::unexpected(StoreError::not_found(label::kAttachment, std::string(id)));
    if (auto deleted = sql::execute(conn, kDelete, id); !deleted) return std::unexpected(deleted.error());
    if (auto listed = list_for_deletion(conn, {**path}); !listed) return std::unexpected(listed.error());
    return std::move(**path);
  });
}

StoreResult<void> list_for_deletion(db::Connection& conn, const std::vector<std::string>& rel_paths) {
  static const std::string kInsert =
      "INSERT OR IGNORE INTO attachment_pending_deletion (rel_path, since) "
      "VALUES (?1, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))";
  for (const auto& path : rel_paths) {
    if (auto inserted = sql::execute(conn, kInsert, path); !inserted) return std::unexpected(inserted.error());
  }
  return {};
}

}  // namespace tolvik::store::write
