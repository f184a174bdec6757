// The few statements on attachment rows and the pending-deletion list that
// the attachment code runs itself. Each runs on its own, without a
// transaction; the caller holds the connection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::attachment::pending {

// Every relative path still waiting for its file to be deleted, oldest first
// (by `since`, then by path).
store::StoreResult<std::vector<std::string>> list(shared::db::Connection& conn);

// Strikes one path from the list once its file is gone.
store::StoreResult<void> strike(shared::db::Connection& conn, std::string_view rel_path);

// The stored relative path of an attachment row; no row is NotFound with the
// attachment label and the id.
store::StoreResult<std::string> attachment_rel_path(shared::db::Connection& conn, std::string_view id);

}  // namespace tolvik::attachment::pending
