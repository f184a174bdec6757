#include "attachment/paths.hpp"

#include <glib.h>

#include "store/ids.hpp"

namespace tolvik::attachment {

std::filesystem::path attachments_dir(const std::filesystem::path& data_dir) {
  return data_dir / kAttachmentsDirName;
}

std::filesystem::path stored_file(const std::filesystem::path& data_dir, std::string_view rel_path) {
  return attachments_dir(data_dir) / rel_path;
}

std::string new_folder_id() { return store::ids::make(store::ids::kAttachment); }

std::string rel_path_of(std::string_view folder_id, std::string_view file_name) {
  std::string out(folder_id);
  out += '/';
  out += file_name;
  return out;
}

namespace {
// Every non-empty run between separators, as written.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // The "<=" runs the loop once even for an empty path. It stops at the first find that returns
  // npos. For "a//b/" the segments are "a" and "b".
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    const auto stop = end == std::string_view::npos ? path.size() : end;
    if (stop > start) out.push_back(path.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}
}  // namespace

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> out;
  if (!path.empty() && path.front() == '/') out.emplace_back("/");
  for (auto segment : segments(path)) {
    if (segment == ".") continue;
    out.emplace_back(segment);
  }
  return out;
}

std::string comparison_key(std::string_view path) {
  std::string key;
  for (const auto& part : components(path)) {
    // No separator goes after a leading "/", so "/a/./b//" becomes "/a/b".
    if (!key.empty() && key != "/") key += '/';
    key += part;
  }
  return key;
}

std::optional<std::string> file_name_of(std::string_view path) {
  const auto parts = segments(path);
  if (parts.empty()) return std::nullopt;
  const auto last = parts.back();
  if (last == "." || last == "..") return std::nullopt;
  // Only the last segment is checked, so "dir/../x" gives "x".
  if (!g_utf8_validate(last.data(), static_cast<gssize>(last.size()), nullptr)) return std::nullopt;
  return std::string(last);
}

std::string display_text(const std::filesystem::path& path) {
  const std::string& raw = path.native();
  // Invalid sequences are replaced with U+FFFD in a newly allocated copy, which is freed below.
  gchar* valid = g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace tolvik::attachment
