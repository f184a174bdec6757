// The outside paths the page may hand to the core: those the person just
// dropped onto a window or picked in the file dialog, each for 600 seconds
// after its latest allowing, and anything under the attachments directory.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

namespace tolvik::attachment {

class AllowedSources {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::seconds kLifetime{600};

  // `now` reads the monotonic clock; tests pass their own.
  explicit AllowedSources(Now now = &Clock::now);

  // Remembers `paths` as of now, after forgetting every entry 600 seconds old
  // or older. An empty list only prunes.
  void allow(std::span<const std::filesystem::path> paths);

  // Whether the page may use `path`: it lies under *data*/attachments without
  // any ".." component and without leaving it through a symbolic link, or it
  // was allowed less than 600 seconds ago. Paths are compared component by
  // component. Never prunes.
  bool permits(const std::filesystem::path& path, const std::filesystem::path& data_dir) const;

  // Entries currently held, expired ones included until the next allow.
  std::size_t entry_count() const;

 private:
  Now now_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> allowed_;  // by comparison key
};

// Whether `path` lies under *data*/attachments: it is absolute, none of its
// components is "..", and with every symbolic link on both sides resolved
// its components begin with those of that directory.
bool under_attachments_dir(const std::filesystem::path& path, const std::filesystem::path& data_dir);

}  // namespace tolvik::attachment
