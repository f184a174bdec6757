#include "attachment/sources.hpp"

#include <algorithm>

#include "attachment/paths.hpp"

namespace tolvik::attachment {

namespace {
// Age of an entry, never negative even if the clock handed in runs backwards.
AllowedSources::Clock::duration age(AllowedSources::Clock::time_point now, AllowedSources::Clock::time_point since) {
  return now > since ? now - since : AllowedSources::Clock::duration::zero();
}
}  // namespace

AllowedSources::AllowedSources(Now now) : now_(std::move(now)) {}

void AllowedSources::allow(std::span<const std::filesystem::path> paths) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  std::erase_if(allowed_, [&](const auto& entry) { return age(now, entry.second) >= kLifetime; });
  for (const auto& path : paths) allowed_[comparison_key(path.native())] = now;
}

bool AllowedSources::permits(const std::filesystem::path& path, const std::filesystem::path& data_dir) const {
  if (under_attachments_dir(path, data_dir)) return true;
  const auto key = comparison_key(path.native());
  const auto now = now_();
  std::lock_guard lock(mutex_);
  const auto it = allowed_.find(key);
  return it != allowed_.end() && age(now, it->second) < kLifetime;
}

std::size_t AllowedSources::entry_count() const {
  std::lock_guard lock(mutex_);
  return allowed_.size();
}

bool under_attachments_dir(const std::filesystem::path& path, const std::filesystem::path& data_dir) {
  if (!path.is_absolute()) return false;
  const auto given = components(path.native());
  if (std::ranges::find(given, "..") != given.end()) return false;
  // Compared as they lie on disk: a link under attachments/ to a file or a
  // folder elsewhere names that file, not one of ours.
  std::error_code ec;
  const auto real = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const auto real_dir = std::filesystem::weakly_canonical(attachments_dir(data_dir), ec);
  if (ec) return false;
  const auto parts = components(real.native());
  const auto dir = components(real_dir.native());
  return parts.size() >= dir.size() && std::equal(dir.begin(), dir.end(), parts.begin());
}

}  // namespace tolvik::attachment
