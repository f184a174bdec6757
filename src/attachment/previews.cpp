#include "attachment/previews.hpp"

#include <optional>
#include <string>

#include "attachment/paths.hpp"
#include "store/read.hpp"

namespace tolvik::attachment {

namespace {
std::optional<std::string> rel_path_of_row(shared::db::DbState& db, const std::string& id) {
  auto conn = db.conn();
  auto rel_path = store::read::attachment_rel_path(conn.get(), id);
  if (!rel_path) return std::nullopt;
  return std::move(*rel_path);
}

std::optional<std::string> preview_of(shared::db::DbState& db, const std::filesystem::path& data_dir,
                                      const model::Attachment& attachment, const preview::Limits& limits) {
  if (!attachment.mime.starts_with("image/")) return std::nullopt;
  const auto rel_path = rel_path_of_row(db, attachment.id);  // the lock ends here
  if (!rel_path) return std::nullopt;
  return preview::thumbnail_url(stored_file(data_dir, *rel_path), limits);
}
}  // namespace

void attach_previews(shared::db::DbState& db, const std::filesystem::path& data_dir, std::span<model::Item> items,
                     const preview::Limits& limits) {
  for (auto& item : items) {
    for (auto& attachment : item.attachments) attachment.preview_url = preview_of(db, data_dir, attachment, limits);
  }
}

}  // namespace tolvik::attachment
