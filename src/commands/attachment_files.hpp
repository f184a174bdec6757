// The file work of the three attachment commands, apart from the managed
// state. The store writes that add and remove a row are passed
// in, so the command owns the file work and the order of the steps.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "attachment/opener.hpp"
#include "attachment/sources.hpp"
#include "db/state.hpp"
#include "shared/error/app_error.hpp"
#include "store/error.hpp"

namespace tolvik::commands {

using shared::error::AppError;

// What the row insert is given once the file is in place.
struct NewAttachmentRow {
  std::string item_id;
  std::string name;
  std::string mime;
  std::uint64_t size = 0;
  std::string rel_path;
  std::string now;
};

// Inserts the attachment row and answers its new "att_" id.
using InsertRow = std::function<store::StoreResult<std::string>(db::Connection&, const NewAttachmentRow&)>;
// Deletes the row, lists its file for deletion, and answers its relative path.
using RemoveRow = std::function<store::StoreResult<std::string>(db::Connection&, std::string_view id)>;

// Copies a file the person handed over into a folder of its own under
// *data*/attachments, then, holding the database only for that, inserts its
// row. A copy whose row insert fails stays on disk.
std::expected<std::string, AppError> add_attachment(db::DbState& db, const std::filesystem::path& data_dir,
                                                    const attachment::AllowedSources& sources, std::string_view item_id,
                                                    std::string_view source_path, std::string_view now,
                                                    const InsertRow& insert_row);

// Removes the row and, under the same lock, deletes its file. A file that
// cannot be deleted is no error: it stays listed for the next start.
std::expected<void, AppError> remove_attachment(db::DbState& db, const std::filesystem::path& data_dir,
                                                std::string_view id, const RemoveRow& remove_row);

// Hands the stored copy to the system's default application.
std::expected<void, AppError> open_attachment(db::DbState& db, const std::filesystem::path& data_dir,
                                              std::string_view id, attachment::Opener& opener);

}  // namespace tolvik::commands
