/*
 * Binds the attachment commands to the managed state. Each one passes the database and data
 * folder, plus the allowed sources or the opener where needed, to the file-level functions. The
 * store writes are supplied as lambdas.
 */
#include "commands/attachments.hpp"

#include "commands/attachment_files.hpp"
#include "db/state.hpp"
#include "store/write/attachments.hpp"

namespace tolvik::commands {

CommandResult<std::string> add_attachment(Managed& managed, std::string item_id, std::string source_path,
                                          std::string now) {
  // The row's fields are unpacked in the order the store write takes them.
  const auto insert_row = [](db::Connection& conn, const NewAttachmentRow& row) {
    return store::write::add_attachment(conn, row.item_id, row.name, row.mime, row.size, row.rel_path, row.now);
  };
  return add_attachment(*managed.db, managed.data_dir->path, *managed.sources, item_id, source_path,
                                    now, insert_row);
}

CommandResult<void> remove_attachment(Managed& managed, std::string id) {
  const auto remove_row = [](db::Connection& conn, std::string_view row_id) {
    return store::write::remove_attachment(conn, row_id);
  };
  return remove_attachment(*managed.db, managed.data_dir->path, id, remove_row);
}

CommandResult<void> open_attachment(Managed& managed, std::string id) {
  // Without a registered opener the command fails here, before any database or file work.
  if (!managed.opener) return std::unexpected(AppError::internal("no opener is registered"));
  return open_attachment_with(managed, *managed.opener, id);
}

CommandResult<void> open_attachment_with(Managed& managed, attachment::Opener& opener, const std::string& id) {
  return open_attachment(*managed.db, managed.data_dir->path, id, opener);
}

}  // namespace tolvik::commands
