// Built previews kept in memory, so listing the same records again does not
// decode, scale and encode every image once more. An entry is found by the
// stored relative path together with the file's size and modification time
// (and the limits it was built under): a file written anew under the same
// name is built again. Bounded by entries and by the bytes of the URLs held;
// the least recently used entry goes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "attachment/preview.hpp"

namespace tolvik::attachment {

class PreviewCache {
 public:
  static constexpr std::size_t kMaxEntries = 2048;
  static constexpr std::size_t kMaxBytes = 64u << 20;

  PreviewCache(std::size_t max_entries = kMaxEntries, std::size_t max_bytes = kMaxBytes)
      : max_entries_(max_entries), max_bytes_(max_bytes) {}

  // The preview of `file` (stored as `rel_path`), built at most once per
  // version of the file. Building runs outside the cache's own lock.
  std::optional<std::string> thumbnail(const std::filesystem::path& file, const std::string& rel_path,
                                       const preview::Limits& limits);

  std::size_t size() const;

 private:
  struct Entry {
    std::string key;
    std::optional<std::string> url;
  };
  void insert(std::string key, const std::optional<std::string>& url);
  void trim();

  mutable std::mutex mutex_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0;
  std::size_t max_entries_;
  std::size_t max_bytes_;
};

}  // namespace tolvik::attachment
