/*
 * Creates, loads and purges records, gives lists their order values, and spells the record INSERT
 * and UPDATE from the field table in item_row. create_item checks the time rules first, then in
 * one transaction checks the project, works out the follow-up moment, picks an order value,
 * inserts the row, syncs the body's links and writes a "created" history row. purge_item loads the
 * row before deleting, so an unknown id fails as NotFound with nothing removed. Order values come
 * from next_item_ord, which falls back to renumber_list only when the list's largest value leaves
 * no room after it.
 */
#include "store/write/items.hpp"

#include <limits>
#include <tuple>

#include "logic/follow_up.hpp"
#include "model/stored.hpp"
#include "store/common.hpp"
#include "store/ids.hpp"
#include "store/record_row.hpp"
#include "store/write/attachments.hpp"
#include "store/write/history.hpp"
#include "store/write/item_time.hpp"
#include "store/write/links.hpp"
#include "store/write/sql.hpp"
#include "store/write/transaction.hpp"

namespace tolvik::store::write {

namespace {

// Events start Scheduled and every other kind starts Open; this is the status a new row is given.
model::ItemStatus starting_status(model::ItemKind kind) {
  return kind == model::ItemKind::Event ? model::ItemStatus::Scheduled : model::ItemStatus::Open;
}

// Gives the list's records, binned ones included, the positions 0, 1, 2, ...
// in their present order (equal values in the order they were made), and
// answers the position after the last.
StoreResult<std::int64_t> renumber_list(db::Connection& conn, const std::optional<std::string>& project_id) {
  // rowid breaks ties, so records with equal order values keep the order they were made in.
  static const std::string kInbox = "SELECT id FROM item WHERE project_id IS NULL ORDER BY ord, rowid";
  static const std::string kProject = "SELECT id FROM item WHERE project_id=?1 ORDER BY ord, rowid";
  static const std::string kUpdate = "UPDATE item SET ord=?1 WHERE id=?2";
  auto ids = project_id ? query::collect<std::string>(conn, kProject, sql::first_text, *project_id)
                        : query::collect<std::string>(conn, kInbox, sql::first_text);
  if (!ids) return std::unexpected(ids.error());
  // For example, order values 5, 5, 9 become 0, 1, 2, and the answer is 3.
  for (std::size_t i = 0; i < ids->size(); ++i) {
    if (auto updated = sql::execute(conn, kUpdate, static_cast<std::int64_t>(i), (*ids)[i]); !updated)
      return std::unexpected(updated.error());
  }
  return static_cast<std::int64_t>(ids->size());
}

// The end of the record's list: one past the largest order value, binned
// records included, or 0 for an empty list. When the largest value has no
// place after it, the list is numbered afresh first (wrapping round would put
// the new record first); the caller's transaction holds both.
StoreResult<std::int64_t> next_item_ord(db::Connection& conn, const std::optional<std::string>& project_id) {
  // No bin filter, so binned records count toward the largest value.
  static const std::string kInbox = "SELECT max(ord) FROM item WHERE project_id IS NULL";
  static const std::string kProject = "SELECT max(ord) FROM item WHERE project_id=?1";
  auto max = project_id ? query::first<std::optional<std::int64_t>>(conn, kProject, sql::first_optional_int64,
                                                                      *project_id)
                        : query::first<std::optional<std::int64_t>>(conn, kInbox, sql::first_optional_int64);
  if (!max) return std::unexpected(max.error());
  // The outer optional is empty when there is no result row; the inner one is empty when max() is
  // NULL because the list has no records. Either way the list starts at 0.
  if (!*max || !**max) return 0;
  // Adding 1 here would overflow. Renumbering instead turns three records into 0, 1, 2, and the
  // new record gets 3.
  if (***max == std::numeric_limits<std::int64_t>::max()) return renumber_list(conn, project_id);
  return ***max + 1;
}

}  // namespace

// With the ten create columns (kind, title, body, at, duration, rrule, the two reminder columns,
// status, project_id), n ends at 11. That makes follow_up_at ?12 and ord ?13, and ?14 fills both
// time stamps.
std::string item_insert_sql() {
  std::string columns = "id";
  std::string values = "?1";
  int n = 1;
  item_row::each_column<item_row::PickOnCreate>([&](std::string_view column) {
    columns += ", ";
    columns += column;
    values += ", ?" + std::to_string(++n);
  });
  // One placeholder serves both stamps, so a new record's created_at equals its updated_at.
  const std::string follow_up = std::to_string(n + 1), ord = std::to_string(n + 2), now = std::to_string(n + 3);
  return "INSERT INTO item (" + columns + ", follow_up_at, ord, created_at, updated_at) VALUES (" + values + ", ?" +
         follow_up + ", ?" + ord + ", ?" + now + ", ?" + now + ")";
}

// The ten saved columns (every field but kind, with starred included) take ?1 to ?10. follow_up_at
// is then ?11, updated_at ?12 and the id ?13.
std::string item_update_sql() {
  std::string set;
  int n = 0;
  item_row::each_column<item_row::PickSaved>([&](std::string_view column) {
    set += column;
    // The trailing ", " is always followed by follow_up_at.
    set += "=?" + std::to_string(++n) + ", ";
  });
  return "UPDATE item SET " + set + "follow_up_at=?" + std::to_string(n + 1) + ", updated_at=?" +
         std::to_string(n + 2) + " WHERE id=?" + std::to_string(n + 3);
}

StoreResult<std::string> create_item(db::Connection& conn, const NewItem& item, std::string_view now) {
  static const std::string kInsert = item_insert_sql();

  // These checks read no data, so they run before the transaction opens.
  if (auto time = check_item_time(item.at, item.duration); !time) return std::unexpected(time.error());
  if (item.kind == model::ItemKind::Note && item.reminder)
    return std::unexpected(StoreError::not_allowed(label::kNote, label::kReminder));

  return in_transaction(conn, [&]() -> StoreResult<std::string> {
    if (item.project_id) {
      // A wrong prefix fails before any lookup.
      if (auto prefix = expect_prefix("project_id", ids::kProject, *item.project_id); !prefix)
        return std::unexpected(prefix.error());
      auto found = exists(conn, Table::Project, *item.project_id);
      if (!found) return std::unexpected(found.error());
      if (!*found) return std::unexpected(StoreError::not_found(label::kProject, *item.project_id));
    }
    std::string id = ids::make(ids::kItem);
    // This is worked out before the insert, so a refused reminder amount writes no row.
    const auto follow_up = follow_up_to_store(item.reminder, item.at);
    if (!follow_up) return std::unexpected(follow_up.error());
    std::int64_t ord = 0;
    // An order value the caller gives is used as it is, with no check against the list.
    if (item.ord) {
      ord = *item.ord;
    } else {
      auto next = next_item_ord(conn, item.project_id);
      if (!next) return std::unexpected(next.error());
      ord = *next;
    }
    // starred is left false and its column is not in the INSERT, so the column's default applies.
    const ItemRow row{
        .kind = item.kind,
        .title = item.title,
        .body = item.body,
        .project_id = item.project_id,
        .at = item.at,
        .duration = item.duration,
        .rrule = item.rrule,
        .reminder = item.reminder,
        .status = starting_status(item.kind),
    };
    // The bind order is the id, the create values, the follow-up, the order and now, matching the
    // placeholders of item_insert_sql.
    auto inserted = std::apply(
        [&](const auto&... values) { return sql::execute(conn, kInsert, id, values..., *follow_up, ord, now); },
        create_values(row));
    if (!inserted) return std::unexpected(inserted.error());
    // Runs once the new row is in place.
    if (auto linked = sync_body_links(conn, id, item.body, now); !linked) return std::unexpected(linked.error());
    if (auto logged = record_change(conn, target::kItem, id, now, "created", std::nullopt, item.title); !logged)
      return std::unexpected(logged.error());
    return id;
  });
}

StoreResult<std::vector<std::string>> purge_item(db::Connection& conn, std::string_view id,
                                                 std::string_view now) {
  static const std::string kPaths = "SELECT rel_path FROM attachment WHERE item_id = ?1 ORDER BY rowid";
  static const std::string kDropLinks =
      "DELETE FROM object_link WHERE (from_kind='item' AND from_id=?1) OR (to_kind='item' AND to_id=?1)";
  static const std::string kDelete = "DELETE FROM item WHERE id=?1";

  return in_transaction(conn, [&]() -> StoreResult<std::vector<std::string>> {
    // An unknown id fails here before anything is deleted, and the title is kept for the "purged"
    // history row.
    auto row = load_item_row(conn, id);
    if (!row) return std::unexpected(row.error());
    // The paths are read while the item row still exists.
    auto paths = query::collect<std::string>(conn, kPaths, sql::first_text, id);
    if (!paths) return std::unexpected(paths.error());
    // Drops links in both directions: those from the record and those to it.
    if (auto dropped = sql::execute(conn, kDropLinks, id); !dropped) return std::unexpected(dropped.error());
    if (auto deleted = sql::execute(conn, kDelete, id); !deleted) return std::unexpected(deleted.error());
    if (auto logged = record_change(conn, target::kItem, id, now, "purged", row->title, std::nullopt); !logged)
      return std::unexpected(logged.error());
    // The collected paths are listed for deletion and also returned to the caller.
    if (auto listed = list_for_deletion(conn, *paths); !listed) return std::unexpected(listed.error());
    return std::move(*paths);
  });
}

StoreResult<ItemRow> load_item_row(db::Connection& conn, std::string_view id) {
  // The column list comes from the same table that RecordRow reads by, so the columns and the
  // reader stay in step.
  static const std::string kSelect =
      "SELECT " + std::string(model::fields::kColumns<item_row::kItemRow>) + " FROM item WHERE id=?1";
  auto row = query::first<ItemRow>(conn, kSelect, RecordRow<item_row::kItemRow>::read, id);
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(StoreError::not_found(label::kRecord, std::string(id)));
  return std::move(**row);
}

// Each id gets its index as its order value. An id with no row updates nothing, and the ids are
// not checked to belong to one list.
StoreResult<void> reorder_items(db::Connection& conn, const std::vector<std::string>& order) {
  static const std::string kUpdate = "UPDATE item SET ord=?1 WHERE id=?2";
  return in_transaction(conn, [&]() -> StoreResult<void> {
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (auto updated = sql::execute(conn, kUpdate, static_cast<std::int64_t>(i), order[i]); !updated)
        return std::unexpected(updated.error());
    }
    return {};
  });
}

}  // namespace tolvik::store::write
