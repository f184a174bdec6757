/*
 * Opens a stored attachment by its row identifier. The relative path is read under the database
 * connection, the file is checked with stat, and its UTF-8 display text is handed to the Opener.
 * Store errors, a missing file and opener failures each become an AppError.
 */
#include <sys/stat.h>

#include <string>

#include "attachment/commands.hpp"
#include "attachment/paths.hpp"
#include "store/read.hpp"

namespace tolvik::attachment {

std::expected<void, AppError> open_attachment(shared::db::DbState& db, const std::filesystem::path& data_dir,
                                              std::string_view id, Opener& opener) {
  // The page names the row, never a path: a path argument would open any file.
  store::StoreResult<std::string> rel_path = [&] {
    auto conn = db.conn();
    return store::read::attachment_rel_path(conn.get(), id);
  }();
  if (!rel_path) return std::unexpected(AppError::from(std::move(rel_path.error())));

  const auto file = stored_file(data_dir, *rel_path);
  const std::string text = display_text(file);
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::unexpected(AppError::not_found("这个附件的文件不在了：" + text));

  if (auto opened = opener.open(text); !opened) {
    return std::unexpected(AppError::io("打不开这个附件：" + opened.error()));
  }
  return {};
}

}  // namespace tolvik::attachment
