// Checks shared by the store's readers and writers.
#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store {

// The tables `exists` may be asked about. Only these fixed names ever reach
// the SQL text, so no outside text can change the statement.
enum class Table { Item, Project, Folder, Tag, Person, Attachment };

std::string_view table_name(Table table);

// Nothing when `id` begins with `prefix` (bytewise), else WrongPrefix.
StoreResult<void> expect_prefix(std::string_view field, std::string_view prefix, std::string_view id);

// Whether a row with this id exists in the table.
StoreResult<bool> exists(db::Connection& conn, Table table, std::string_view id);

}  // namespace tolvik::store
