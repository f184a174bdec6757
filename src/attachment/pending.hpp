// Striking a path from the pending-deletion list once its file is gone. The
// list itself is read and filled by the store (store::read::pending_deletions,
// store::write::list_for_deletion); only this one statement is run here.
#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::attachment::pending {

// Runs on its own, without a transaction; the caller holds the connection.
store::StoreResult<void> strike(db::Connection& conn, std::string_view rel_path);

}  // namespace tolvik::attachment::pending
