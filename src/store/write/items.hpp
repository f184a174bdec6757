// Creating records, removing them for good, reading the stored fields a write
// works from, and the order of a list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/enums.hpp"
#include "model/reminder_rule.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"
#include "store/write/item_row.hpp"

namespace tolvik::store::write {

// What a new record is made from.
struct NewItem {
  std::optional<std::string> project_id;  // none = the inbox
  model::ItemKind kind = model::ItemKind::Todo;
  std::string title;
  std::string body;
  std::optional<std::string> at;
  std::optional<std::int64_t> duration;  // minutes
  std::optional<std::string> rrule;
  std::optional<model::Reminder> reminder;
  std::optional<std::int64_t> ord;  // none = at the end of its list
};

// Checks the time, then refuses a note with a reminder, before anything is
// written; then, in one transaction, checks the project, inserts the row
// (an event starts "scheduled", the others "open"), links its mentions and
// writes the "created" history row. Answers the new "itm_" id.
StoreResult<std::string> create_item(db::Connection& conn, const NewItem& item, std::string_view now);

// Removes the record, its links both ways and (by the foreign keys) its tags,
// people and attachment rows, lists its attachment files for deletion and
// writes the "purged" history row, in one transaction. Answers the relative
// paths of its attachment files, for the caller to delete once committed.
StoreResult<std::vector<std::string>> purge_item(db::Connection& conn, std::string_view id,
                                                 std::string_view now);

// The record's stored fields, binned or not. No row: NotFound "记录"; a stored
// word this build cannot read (checked in the order kind, reminder, status):
// Unreadable. Opens no transaction.
StoreResult<ItemRow> load_item_row(db::Connection& conn, std::string_view id);

// Gives the records the positions 0, 1, 2, ... in the given order, in one
// transaction. Unknown ids change nothing; `updated_at` is left alone.
StoreResult<void> reorder_items(db::Connection& conn, const std::vector<std::string>& order);

}  // namespace tolvik::store::write
