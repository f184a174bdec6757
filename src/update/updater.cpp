/*
 * Runs the updater's two steps. check asks the update server at a URL built from the settings and
 * reads its JSON answer. It refuses package addresses that are not http or https and versions that
 * are not newer, then keeps what it found under the mutex. download_and_install copies that
 * finding and refuses while another install runs or when the version differs. It then fetches the
 * package with progress hooks and its ".sig" file, verifies the signature, and holds the signed
 * version to the offered one before installing beside the executable. Stale staged copies are
 * swept at construction and before each download.
 */
#include "update/updater.hpp"

#include <nlohmann/json.hpp>

#include "shared/console.hpp"
#include "update/http_fetch.hpp"
#include "update/install.hpp"
#include "update/signed_version.hpp"
#include "update/version.hpp"

namespace tolvik::update {
namespace {

// Size limits handed to http_get: 1 MiB for the JSON answer and 64 KiB for a signature file.
constexpr std::size_t kMaxManifestBytes = 1 << 20;
constexpr std::size_t kMaxSignatureBytes = 64 << 10;

std::string check_url(const UpdateSettings& s) {
  // Trailing slashes are trimmed so the path has one slash. Endpoint "E/", target "linux", arch
  // "x86_64" and version "1.0.0" give "E/v1/update/linux/x86_64/1.0.0".
  std::string base = s.endpoint;
  while (base.ends_with('/')) base.pop_back();
  return base + "/v1/update/" + s.target + "/" + s.arch + "/" + s.current_version;
}

bool is_web_address(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Clears a flag when the install ends, however it ends.
struct Busy {
  std::atomic<bool>& flag;
  ~Busy() { flag = false; }
};

// Staged copies of installs killed midway hold as much room as the program
// itself; each start and each new download clears them.
void sweep_staged_copies(const std::filesystem::path& executable) {
  if (executable.empty()) return;
  const StaleCopies swept = remove_stale_staged_copies(executable);
  for (const auto& failure : swept.failures) shared::console::error(failure);
  if (swept.removed > 0)
    shared::console::info("removed " + std::to_string(swept.removed) + " stale update copies beside " + executable.string());
}

}  // namespace

// Sweeps on every start, before any check or download.
Updater::Updater(UpdateSettings settings) : settings_(std::move(settings)) { sweep_staged_copies(settings_.executable); }

std::expected<std::optional<UpdateInfo>, std::string> Updater::check() {
  if (settings_.endpoint.empty()) return std::unexpected(std::string("no update server is set in this build"));
  const std::string url = check_url(settings_);
  auto answer = http_get(url, kMaxManifestBytes);
  if (!answer) return std::unexpected(answer.error());
  // 204 means nothing newer. Forgetting the last finding makes a later download_and_install refuse
  // rather than install an offer the server no longer makes.
  if (answer->status == 204) {
    std::lock_guard lock(mutex_);
    found_.reset();
    return std::optional<UpdateInfo>{};
  }
  if (answer->status != 200)
    return std::unexpected("the update server answered " + std::to_string(answer->status) + " for " + url);

  // Parsing without exceptions: text that is not JSON yields a discarded value, which is not an
  // object and so takes the error below.
  auto manifest = nlohmann::json::parse(answer->body, nullptr, false);
  if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string() ||
      !manifest.contains("url") || !manifest["url"].is_string())
    return std::unexpected("the update server's answer for " + url + " is not an update description");
  Found found;
  found.info.version = manifest["version"].get<std::string>();
  // Notes are optional; a null or non-string "notes" leaves them empty.
  if (auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string())
    found.info.notes = notes->get<std::string>();
  found.url = manifest["url"].get<std::string>();
  if (!is_web_address(found.url))
    return std::unexpected("the update package address is not an http or https address: " + found.url);

  // A signed old package must not take the application back.
  auto newer = is_newer(found.info.version, settings_.current_version);
  if (!newer) return std::unexpected(newer.error());
  if (!*newer)
    return std::unexpected("the offered version " + found.info.version + " is not newer than the running " +
                           settings_.current_version);

  // Stored only after every test passed, so found_ is only ever set to an address and version that
  // were accepted.
  std::lock_guard lock(mutex_);
  found_ = found;
  return std::optional<UpdateInfo>(found.info);
}

std::expected<void, std::string> Updater::download_and_install(const std::string& version,
                                                               const DownloadEvents& events) {
  // exchange answers the earlier value, so a second call while one runs sees true and leaves. Busy
  // is built only after a successful claim, so the refused call does not clear the running
  // install's flag.
  if (installing_.exchange(true)) return std::unexpected(std::string("an update is already being installed"));
  Busy busy{installing_};

  // A copy taken under the lock, so a check on another thread that replaces found_ does not change
  // the address or version mid-download.
  std::optional<Found> found;
  {
    std::lock_guard lock(mutex_);
    found = found_;
  }
  if (!found || found->info.version != version)
    return std::unexpected("no update to version " + version + " was found by the last check");
  auto newer = is_newer(found->info.version, settings_.current_version);
  if (!newer) return std::unexpected(newer.error());
  if (!*newer)
    return std::unexpected("the offered version " + version + " is not newer than the running " +
                           settings_.current_version);
  // The key setting is read before the download, so a build without a readable key fails before
  // fetching up to kMaxPackageBytes.
  auto key = parse_public_key_setting(settings_.public_key);
  if (!key) return std::unexpected(key.error());
  sweep_staged_copies(settings_.executable);

  FetchHooks hooks;
  // The hooks capture events by reference and run only inside the http_get call below, while
  // events is alive. Each chunk becomes one Progress event carrying that chunk's length.
  hooks.started = [&](std::optional<std::int64_t> length) {
    if (events) events({DownloadEvent::Kind::Started, length, 0});
  };
  hooks.chunk = [&](std::size_t length) {
    if (events) events({DownloadEvent::Kind::Progress, std::nullopt, static_cast<std::int64_t>(length)});
  };
  auto package = http_get(found->url, kMaxPackageBytes, hooks);
  if (!package) return std::unexpected(package.error());
  if (package->status != 200)
    return std::unexpected("the update server answered " + std::to_string(package->status) + " for " + found->url);
  // Finished is sent only after a complete 200 answer; a failed download ends with an error and no
  // Finished event.
  if (events) events({DownloadEvent::Kind::Finished, std::nullopt, 0});

  // The signature is fetched only once the whole package is here, at the package address plus
  // ".sig".
  auto signature = http_get(found->url + ".sig", kMaxSignatureBytes);
  if (!signature) return std::unexpected(signature.error());
  if (signature->status != 200)
    return std::unexpected("the update signature file could not be fetched: the server answered " +
                           std::to_string(signature->status));
  auto trusted_comment = verify_package(package->body, signature->body, *key);
  if (!trusted_comment) return std::unexpected(trusted_comment.error());
  // The offered version is only the server's word; the signed one is the signer's.
  if (auto version_ok = check_signed_version(*trusted_comment, found->info.version, settings_.current_version);
      !version_ok)
    return std::unexpected(version_ok.error());

  // Reached only when the package verified under the key and its signed comment named the offered,
  // newer version.
  return install_beside(settings_.executable, package->body);
}

}  // namespace tolvik::update
