// The self-update facility: asks the update server whether a newer version
// exists, downloads it with progress, checks its signature, and puts it in
// place of the running program. Restarting is the shell's part.
//
// The server answers GET {endpoint}/v1/update/{target}/{arch}/{version}
// with 204 when there is nothing newer, or 200 and a JSON object
// {"version", "notes" (text or null), "url"}; the package's signature file
// lies beside the package, at its url followed by ".sig", and its trusted
// comment reads "tolvik VERSION".
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "update/signature.hpp"

namespace tolvik::update {

struct UpdateSettings {
  std::string endpoint;        // the update server's address
  std::string public_key;      // Base64 of the two-line key file
  std::string current_version; // the running version
  std::string target = "linux";
  std::string arch;
  std::filesystem::path executable;  // the file an update replaces
};

// What a check found, as the page sees it.
struct UpdateInfo {
  std::string version;
  std::optional<std::string> notes;
};

struct DownloadEvent {
  enum class Kind { Started, Progress, Finished };
  Kind kind = Kind::Started;
  std::optional<std::int64_t> content_length;  // Started
  std::int64_t chunk_length = 0;               // Progress
};
using DownloadEvents = std::function<void(const DownloadEvent&)>;

class Updater {
 public:
  explicit Updater(UpdateSettings settings);

  // An empty optional when the server offers nothing newer. An offered version that is not
  // newer than the running one is refused as an error.
  std::expected<std::optional<UpdateInfo>, std::string> check();

  // Installs the update the last check found, which must be `version`.
  // Progress events add up to the bytes received. The running file is
  // replaced only once the whole package is here, its signature verifies and
  // the signature's trusted comment names that same version.
  std::expected<void, std::string> download_and_install(const std::string& version, const DownloadEvents& events);

  const UpdateSettings& settings() const { return settings_; }

 private:
  struct Found {
    UpdateInfo info;
    std::string url;
  };

  UpdateSettings settings_;
  std::mutex mutex_;
  std::optional<Found> found_;
  std::atomic<bool> installing_{false};
};

// Largest package the updater accepts.
inline constexpr std::size_t kMaxPackageBytes = std::size_t{512} << 20;

}  // namespace tolvik::update
