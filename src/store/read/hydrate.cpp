// Completing records with their tags, people and attachments: one query per
// table for the whole list, the ids passed as one JSON array through
// json_each, rows spread back onto their records in the order they come.
#include <string_view>
#include <unordered_map>

#include "store/read.hpp"
#include "store/columns.hpp"
#include "store/read/id_array.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

constexpr std::string_view kTagsSql =
    "SELECT item_id, tag_id FROM item_tag WHERE item_id IN (SELECT value FROM json_each(?1)) ORDER BY rowid";
constexpr std::string_view kPeopleSql =
    "SELECT item_id, person_id FROM item_person WHERE item_id IN (SELECT value FROM json_each(?1)) ORDER BY rowid";
const std::string kAttachmentsSql =
    select(kAttachmentColumns, "FROM attachment WHERE item_id IN (SELECT value FROM json_each(?1)) ORDER BY added_at");

// Record id -> position of the first record with that id.
using Positions = std::unordered_map<std::string_view, std::size_t>;

// Appends column 1 of each (item_id, other_id) row to the list `field` of its record.
StoreResult<void> spread_ids(Connection& conn, std::string_view sql, const std::string& ids, const Positions& at,
                             std::vector<model::Item>& records, std::vector<std::string> model::Item::*field) {
  return query::each_row(
      conn, sql,
      [&](const db::Statement& row) -> StoreResult<void> {
        auto item_id = col::text_view(row, 0);
        if (!item_id) return std::unexpected(StoreError(std::move(item_id.error())));
        auto other = col::text(row, 1);
        if (!other) return std::unexpected(StoreError(std::move(other.error())));
        if (auto found = at.find(*item_id); found != at.end()) {
          (records[found->second].*field).push_back(std::move(*other));
        }
        return {};
      },
      ids);
}

}  // namespace

StoreResult<void> hydrate(Connection& conn, std::vector<model::Item>& records) {
  if (records.empty()) return {};
  const std::string ids = id_array(records);
  Positions at;
  at.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) at.try_emplace(records[i].id, i);

  if (auto done = spread_ids(conn, kTagsSql, ids, at, records, &model::Item::tag_ids); !done) return done;
  if (auto done = spread_ids(conn, kPeopleSql, ids, at, records, &model::Item::people_ids); !done) return done;
  auto attachments = query::each_row(
      conn, kAttachmentsSql,
      [&](const db::Statement& row) -> StoreResult<void> {
        auto attachment = attachment_from_row(row);
        if (!attachment) return std::unexpected(std::move(attachment.error()));
        if (auto found = at.find(attachment->item_id); found != at.end()) {
          records[found->second].attachments.push_back(std::move(*attachment));
        }
        return {};
      },
      ids);
  if (!attachments) return attachments;

  // A list that names one record twice gives every copy the same lists.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t first = at.find(records[i].id)->second;
    if (first == i) continue;
    records[i].tag_ids = records[first].tag_ids;
    records[i].people_ids = records[first].people_ids;
    records[i].attachments = records[first].attachments;
  }
  return {};
}

}  // namespace tolvik::store::read
