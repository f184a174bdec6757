/*
 * Takes a region screenshot through a ScreenshotTool and turns it into an AttachmentFile.
 * capture_region creates the private attachments directory, names the file from the clock and
 * calls run_region_shot. That function lets the tool write a partial file and renames it into
 * place only when the tool left one. A taken shot is then made private, read whole and returned
 * with a PNG data URL; a cancel gives an empty optional.
 */
#include "platform/screenshot/region_shot.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "attachment/paths.hpp"
#include "attachment/preview.hpp"
#include "platform/screenshot/region_file.hpp"
#include "shared/private_files.hpp"

namespace tolvik::platform::screenshot {

using shared::error::AppError;

std::string data_url(std::string_view mime, std::span<const std::uint8_t> bytes) {
  return attachment::preview::data_url(mime, bytes);
}

std::expected<ShotOutcome, AppError> run_region_shot(ScreenshotTool& tool, const std::filesystem::path& file) {
  const auto partial = partial_file_for(file);
  std::error_code ec;
  // A partial file left by an earlier failure must not pass for this shot.
  std::filesystem::remove(partial, ec);
  auto status = tool.run(partial);
  if (!status) return std::unexpected(AppError::internal("could not start the system screenshot tool: " + status.error()));
  // A nonzero exit is an error even when a file was written; that partial file is left for the
  // next run's removal.
  if (*status != 0) return std::unexpected(AppError::internal("the system screenshot tool did not exit cleanly"));
  // An error while checking existence counts as no file, and so as a cancel.
  if (!std::filesystem::exists(partial, ec)) return ShotOutcome::Cancelled;
  // Within one directory, rename replaces an existing final file of the same name.
  std::filesystem::rename(partial, file, ec);
  if (ec) return std::unexpected(AppError::from(ec));
  return ShotOutcome::Taken;
}

namespace {
std::expected<std::vector<std::uint8_t>, AppError> read_bytes(const std::filesystem::path& file) {
  // errno is cleared so that a stale value is not reported; when the stream sets none, EIO is
  // reported.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::unexpected(AppError::from_errno(errno != 0 ? errno : EIO));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected(AppError::from_errno(errno != 0 ? errno : EIO));
  return bytes;
}
}  // namespace

std::expected<std::optional<AttachmentFile>, AppError> capture_region(ScreenshotTool& tool,
                                                                      const std::filesystem::path& data_dir,
                                                                      double now_millis) {
  const auto dir = attachment::attachments_dir(data_dir);
  if (auto ec = shared::create_private_directories(dir); ec) return std::unexpected(AppError::from(ec));
  const std::string name = region_file_name(region_millis(now_millis));
  const auto file = dir / name;
  auto outcome = run_region_shot(tool, file);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  if (*outcome == ShotOutcome::Cancelled) return std::optional<AttachmentFile>();
  // The tool wrote the picture under the umask; it is as private as a copy.
  (void)::chmod(file.c_str(), shared::kPrivateFileMode);
  auto bytes = read_bytes(file);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // A screenshot is previewed whatever its size.
  return AttachmentFile{attachment::display_text(file), name, bytes->size(), "image/png", data_url("image/png", *bytes)};
}

}  // namespace tolvik::platform::screenshot
