// Tags and people. Names are stored as given; nothing checks for empty or
// duplicate names, and none of these writes a history row.
#pragma once

#include <string>
#include <string_view>

#include "model/enums.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

// The new "tag_" id.
StoreResult<std::string> create_tag(db::Connection& conn, std::string_view name, model::TagColor color,
                                    std::string_view now);
// No such tag: NotFound "标签".
StoreResult<void> rename_tag(db::Connection& conn, std::string_view id, std::string_view name);
// Its records lose the tag (by the foreign key) and stay. No such tag: NotFound "标签".
StoreResult<void> delete_tag(db::Connection& conn, std::string_view id);

// The new "psn_" id.
StoreResult<std::string> create_person(db::Connection& conn, std::string_view name, std::string_view now);
// No such person: NotFound "人".
StoreResult<void> rename_person(db::Connection& conn, std::string_view id, std::string_view name);
// Removes the person and every link that points to them, in one transaction.
// No such person: NotFound "人".
StoreResult<void> delete_person(db::Connection& conn, std::string_view id);

}  // namespace tolvik::store::write
