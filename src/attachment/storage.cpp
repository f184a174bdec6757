/*
 * Deletes stored attachment files and strikes their entries from the pending-deletion list. It
 * serves both a single removal and the pass run at start-up. sweep reads the whole list and hands
 * it to discard_all. discard_all first deletes every file it can and only then strikes the deleted
 * ones, so an entry is never struck while its file remains. sweep_at_start wraps sweep and only
 * prints, so start-up goes on whatever happens.
 */
#include "attachment/storage.hpp"

#include <cerrno>
#include <system_error>
#include <vector>

#include "attachment/paths.hpp"
#include "attachment/pending.hpp"
#include "shared/console.hpp"
#include "store/read.hpp"

namespace tolvik::attachment::storage {

namespace {
// Deletes the file and then its folder. A file that is already gone counts as
// deleted; a folder that is gone or still holds something is fine.
std::error_code delete_stored(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  // A file already gone counts as deleted. So an entry whose file went before a failed strike is
  // struck cleanly at the next sweep.
  if (ec && ec != std::errc::no_such_file_or_directory) return ec;

  ec.clear();
  std::filesystem::remove(file.parent_path(), ec);
  // Both directory_not_empty and file_exists mean the folder still holds something; in that case,
  // or when it is gone, the folder is left and no error is answered.
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::directory_not_empty ||
      ec == std::errc::file_exists) {
    ec.clear();
  }
  return ec;
}
}  // namespace

store::StoreResult<void> discard_all(db::Connection& conn, const std::filesystem::path& data_dir,
                                     std::span<const std::string> rel_paths) {
  std::vector<std::string_view> deleted;
  deleted.reserve(rel_paths.size());
  for (const auto& rel_path : rel_paths) {
    if (const auto ec = delete_stored(stored_file(data_dir, rel_path))) {
      shared::console::error("attachment file not deleted, will retry at next start: " + rel_path + ": " + ec.message());
      continue;
    }
    // deleted holds views into rel_paths, which stays alive until the strikes below finish.
    deleted.push_back(rel_path);
  }
  // Strikes start only after every file has been tried. The first failing strike returns, and
  // every later entry stays listed.
  for (const auto rel_path : deleted) {
    if (auto struck = pending::strike(conn, rel_path); !struck) return struck;
  }
  return {};
}

store::StoreResult<std::size_t> sweep(db::Connection& conn, const std::filesystem::path& data_dir) {
  auto listed = store::read::pending_deletions(conn);
  if (!listed) return std::unexpected(std::move(listed.error()));
  if (auto done = discard_all(conn, data_dir, *listed); !done) return std::unexpected(std::move(done.error()));
  // Counts every listed entry, including files that could not be deleted and so stay listed.
  return listed->size();
}

void sweep_at_start(db::Connection& conn, const std::filesystem::path& data_dir) {
  auto swept = sweep(conn, data_dir);
  if (!swept) {
    shared::console::error("attachment sweep failed, will retry at next start: " + swept.error().message());
    return;
  }
  if (*swept > 0) {
    shared::console::info("swept " + std::to_string(*swept) + " attachment file(s) left from an earlier removal");
  }
}

}  // namespace tolvik::attachment::storage
