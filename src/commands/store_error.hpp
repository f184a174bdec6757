// How a store error reaches the page: as the one command error, with the
// store's own text.
#pragma once

#include "db/sqlite.hpp"
#include "shared/error/app_error.hpp"
#include "store/error.hpp"

namespace tolvik::commands {

// The error's code follows its kind (a missing row "notFound", a refused
// value "invalidInput", an unreadable stored word "dataCorrupted", SQLite's
// own failure "db"); retryable only when SQLite was busy or locked.
shared::error::AppError to_app_error(store::StoreError error);

// Whether SQLite itself reported busy or locked (any extended code of those
// two families); errors the SQLite layer raises on its own never are.
bool is_busy_or_locked(const db::DbError& error);

}  // namespace tolvik::commands
