/*
 * Collects pointers to every image attachment, meaning one whose MIME type starts with "image/",
 * across the items. It reads all their stored paths under one connection, then fetches or builds
 * each preview through the cache after the connection is released. rel_paths is filled in the same
 * order as images, so index i in both names the same attachment.
 */
#include "attachment/previews.hpp"

#include <optional>
#include <string>
#include <vector>

#include "attachment/paths.hpp"
#include "store/read.hpp"

namespace tolvik::attachment {

PreviewCache& shared_previews() {
  // A function-local static is built on first use, and its initialization is thread-safe.
  static PreviewCache cache;
  return cache;
}

namespace {
bool is_image(const model::Attachment& attachment) { return attachment.mime.starts_with("image/"); }
}  // namespace

bool has_images(const model::Item& item) {
  for (const auto& attachment : item.attachments) {
    if (is_image(attachment)) return true;
  }
  return false;
}

void attach_previews(db::DbState& db, const std::filesystem::path& data_dir, std::span<model::Item> items,
                     const preview::Limits& limits, PreviewCache& cache) {
  std::vector<model::Attachment*> images;
  for (auto& item : items) {
    for (auto& attachment : item.attachments) {
      if (is_image(attachment)) images.push_back(&attachment);
    }
  }
  if (images.empty()) return;
  // An image whose row has gone meanwhile has no path and no preview.
  std::vector<std::optional<std::string>> rel_paths;
  rel_paths.reserve(images.size());
  {
    auto conn = db.conn();
    for (const auto* image : images) {
      auto rel_path = store::read::attachment_rel_path(conn.get(), image->id);
      // Any read error is treated like a row that has gone, so that attachment gets no preview.
      rel_paths.push_back(rel_path ? std::optional(std::move(*rel_path)) : std::nullopt);
    }
  }  // the lock ends here
  for (std::size_t i = 0; i < images.size(); ++i) {
    images[i]->preview_url =
        rel_paths[i] ? cache.thumbnail(stored_file(data_dir, *rel_paths[i]), *rel_paths[i], limits) : std::nullopt;
  }
}

}  // namespace tolvik::attachment
