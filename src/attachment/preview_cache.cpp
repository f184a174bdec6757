/*
 * Keeps previews in a list ordered by recency plus a hash map from key to list node, both guarded
 * by one mutex. thumbnail builds a key; on a hit it moves the entry to the front. On a miss it
 * builds the preview unlocked, then inserts it, and trim evicts from the back until both bounds
 * hold. Failed builds are cached as empty optionals that weigh zero bytes.
 */
#include "attachment/preview_cache.hpp"

#include <sys/stat.h>

namespace tolvik::attachment {

namespace {

std::size_t weight(const std::optional<std::string>& url) { return url ? url->size() : 0; }

}  // namespace

std::optional<std::string> PreviewCache::thumbnail(const std::filesystem::path& file, const std::string& rel_path,
                                                   const preview::Limits& limits) {
  struct stat info {};
  // A missing file gives no preview and caches nothing.
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  std::string key = rel_path;
  // The NUL keeps the path apart from the size and time digits that follow it.
  key.push_back('\0');
  key += std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
         std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(limits.max_file_bytes) + ':' +
         std::to_string(limits.max_pixels);
  {
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(key); found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
      return found->second->url;
    }
  }
  auto url = preview::thumbnail_url(file, limits);
  insert(std::move(key), url);
  return url;
}

void PreviewCache::insert(std::string key, const std::optional<std::string>& url) {
  std::lock_guard lock(mutex_);
  // Two lists built the same preview at once: the first one stays.
  if (index_.contains(key)) return;
  order_.push_front(Entry{std::move(key), url});
  // The key is taken from the list node, since the parameter has been moved from.
  index_.emplace(order_.front().key, order_.begin());
  bytes_ += weight(url);
  trim();
}

void PreviewCache::trim() {
  while (!order_.empty() && (order_.size() > max_entries_ || bytes_ > max_bytes_)) {
    bytes_ -= weight(order_.back().url);
    index_.erase(order_.back().key);
    order_.pop_back();
  }
}

std::size_t PreviewCache::size() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

}  // namespace tolvik::attachment
