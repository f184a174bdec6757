#include <string>

#include "attachment/commands.hpp"
#include "attachment/storage.hpp"

namespace tolvik::attachment {

std::expected<void, AppError> remove_attachment(shared::db::DbState& db, const std::filesystem::path& data_dir,
                                                std::string_view id, const RemoveRow& remove_row) {
  // Nothing offers a removed attachment back, so its bytes go at once; the
  // lock is held throughout, as for the purges.
  auto conn = db.conn();
  auto rel_path = remove_row(conn.get(), id);
  if (!rel_path) return std::unexpected(AppError::from(std::move(rel_path.error())));
  const std::string paths[] = {std::move(*rel_path)};
  if (auto done = storage::discard_all(conn.get(), data_dir, paths); !done) {
    return std::unexpected(AppError::from(std::move(done.error())));
  }
  return {};
}

}  // namespace tolvik::attachment
