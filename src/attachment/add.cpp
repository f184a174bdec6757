#include <string>

#include "attachment/commands.hpp"
#include "attachment/copy.hpp"
#include "attachment/meta.hpp"
#include "attachment/paths.hpp"

namespace tolvik::attachment {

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

std::expected<std::string, AppError> add_attachment(shared::db::DbState& db, const std::filesystem::path& data_dir,
                                                    const AllowedSources& sources, std::string_view item_id,
                                                    std::string_view source_path, std::string_view now,
                                                    const InsertRow& insert_row) {
  // The page may only name files the person handed over or the app made.
  const std::filesystem::path source(source_path);
  if (!sources.permits(source, data_dir)) {
    return std::unexpected(
        AppError::invalid_input("这个文件不是拖进来的，也不是应用自己截的：" + std::string(source_path)));
  }
  auto name = file_name_of(source_path);
  if (!name) return std::unexpected(AppError::invalid_input("这个路径没有文件名：" + std::string(source_path)));

  // Each copy gets a folder of its own, so two files of one name never meet.
  const std::string folder_id = new_folder_id();
  auto size = copy_into_folder(source, attachments_dir(data_dir) / folder_id, *name);
  if (!size) return std::unexpected(copy_error(size.error(), source_path));

  NewAttachmentRow row{
      .item_id = std::string(item_id),
      .name = *name,
      .mime = std::string(meta::stored_mime(*name)),
      .size = *size,
      .rel_path = rel_path_of(folder_id, *name),
      .now = std::string(now),
  };
  // The file is in place before the row exists: a listed attachment that
  // cannot be opened would be worse than one that never appeared.
  auto conn = db.conn();
  auto id = insert_row(conn.get(), row);
  if (!id) return std::unexpected(AppError::from(std::move(id.error())));
  return std::move(*id);
}

}  // namespace tolvik::attachment
