#include "commands/attachment_files.hpp"

#include <sys/stat.h>

#include <string>

#include "attachment/copy.hpp"
#include "attachment/meta.hpp"
#include "attachment/paths.hpp"
#include "attachment/storage.hpp"
#include "commands/store_error.hpp"
#include "store/read.hpp"

namespace tolvik::commands {

using attachment::AllowedSources;
using attachment::CopyFailure;
using attachment::Opener;


namespace {
AppError copy_error(const CopyFailure& failure, std::string_view source_path) {
  const std::string text = failure.error.message();
  switch (failure.stage) {
    case CopyFailure::Stage::Read: return AppError::io("读不到 " + std::string(source_path) + "：" + text);
    case CopyFailure::Stage::CreateFolder: return AppError::io("建不了附件目录：" + text);
    case CopyFailure::Stage::Write: return AppError::io("附件没能存下来：" + text);
  }
  return AppError::io(text);
}
}  // namespace

std::expected<std::string, AppError> add_attachment(db::DbState& db, const std::filesystem::path& data_dir,
                                                    const AllowedSources& sources, std::string_view item_id,
                                                    std::string_view source_path, std::string_view now,
                                                    const InsertRow& insert_row) {
  // The page may only name files the person handed over or the app made.
  const std::filesystem::path source(source_path);
  if (!sources.permits(source, data_dir)) {
    return std::unexpected(
        AppError::invalid_input("这个文件不是拖进来的，也不是应用自己截的：" + std::string(source_path)));
  }
  auto name = attachment::file_name_of(source_path);
  if (!name) return std::unexpected(AppError::invalid_input("这个路径没有文件名：" + std::string(source_path)));

  // Each copy gets a folder of its own, so two files of one name never meet.
  const std::string folder_id = attachment::new_folder_id();
  auto size = attachment::copy_into_folder(source, attachment::attachments_dir(data_dir) / folder_id, *name);
  if (!size) return std::unexpected(copy_error(size.error(), source_path));

  NewAttachmentRow row{
      .item_id = std::string(item_id),
      .name = *name,
      .mime = std::string(attachment::meta::stored_mime(*name)),
      .size = *size,
      .rel_path = attachment::rel_path_of(folder_id, *name),
      .now = std::string(now),
  };
  // The file is in place before the row exists: a listed attachment that
  // cannot be opened would be worse than one that never appeared.
  auto conn = db.conn();
  auto id = insert_row(conn.get(), row);
  if (!id) return std::unexpected(to_app_error(std::move(id.error())));
  return std::move(*id);
}

std::expected<void, AppError> remove_attachment(db::DbState& db, const std::filesystem::path& data_dir,
                                                std::string_view id, const RemoveRow& remove_row) {
  // Nothing offers a removed attachment back, so its bytes go at once; the
  // lock is held throughout, as for the purges.
  auto conn = db.conn();
  auto rel_path = remove_row(conn.get(), id);
  if (!rel_path) return std::unexpected(to_app_error(std::move(rel_path.error())));
  const std::string paths[] = {std::move(*rel_path)};
  if (auto done = attachment::storage::discard_all(conn.get(), data_dir, paths); !done) {
    return std::unexpected(to_app_error(std::move(done.error())));
  }
  return {};
}

std::expected<void, AppError> open_attachment(db::DbState& db, const std::filesystem::path& data_dir,
                                              std::string_view id, Opener& opener) {
  // The page names the row, never a path: a path argument would open any file.
  store::StoreResult<std::string> rel_path = [&] {
    auto conn = db.conn();
    return store::read::attachment_rel_path(conn.get(), id);
  }();
  if (!rel_path) return std::unexpected(to_app_error(std::move(rel_path.error())));

  const auto file = attachment::stored_file(data_dir, *rel_path);
  const std::string text = attachment::display_text(file);
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::unexpected(AppError::not_found("这个附件的文件不在了：" + text));

  if (auto opened = opener.open(text); !opened) {
    return std::unexpected(AppError::io("打不开这个附件：" + opened.error()));
  }
  return {};
}

}  // namespace tolvik::commands
