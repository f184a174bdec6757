// Attachment rows and the list of attachment files waiting to be deleted.
// None of these writes a history row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

// Inserts one attachment row with a fresh "att_" id and answers it. The
// relative path is stored as given. A record id without "itm_" is WrongPrefix
// "item_id"; one that names no record fails on the foreign key (Sqlite).
StoreResult<std::string> add_attachment(db::Connection& conn, std::string_view item_id,
                                        std::string_view name, std::string_view mime, std::uint64_t size,
                                        std::string_view rel_path, std::string_view now);

// Removes the row and lists its file for deletion, in one transaction;
// answers the file's relative path. No row: NotFound "附件".
StoreResult<std::string> remove_attachment(db::Connection& conn, std::string_view id);

// Puts each path on the pending-deletion list with SQLite's UTC clock as its
// `since`; a path already listed keeps its first time. Opens no transaction:
// it runs inside the caller's, and the first failure ends it.
StoreResult<void> list_for_deletion(db::Connection& conn, const std::vector<std::string>& rel_paths);

}  // namespace tolvik::store::write
