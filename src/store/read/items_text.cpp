// Every record's JSON text, written while the records are read. The tag,
// person and attachment rows are read first, each table with one plain scan
// in stored order (no join, no sort in SQLite), and grouped by record id in
// memory; the records then come one at a time, by ord, each completed from
// its groups, written and dropped.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

#include "model/json_text.hpp"
#include "store/columns.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

constexpr std::string_view kTagsSql = "SELECT item_id, tag_id FROM item_tag ORDER BY rowid";
constexpr std::string_view kPeopleSql = "SELECT item_id, person_id FROM item_person ORDER BY rowid";
constexpr std::string_view kAttachmentsSql =
    "SELECT id, item_id, name, mime, size, added_at FROM attachment ORDER BY rowid";

// The (item_id, other_id) rows of one table, their texts kept one after the
// other in one block, grouped by record id; within a record they keep the
// order they are stored in. A row that cannot be read fails only the record
// it belongs to, as when the record's rows are asked for on their own; one
// whose record id cannot be read belongs to no record.
class IdGroups {
 public:
  StoreResult<void> read(Connection& conn, std::string_view sql) {
    auto done = query::each_row(conn, sql, [&](const Statement& row) -> StoreResult<void> {
      auto item_id = col::text_view(row, 0);
      if (!item_id) return {};
      auto other = col::text_view(row, 1);
      Row entry{texts_.size(), item_id->size(), 0, kReadable};
      texts_ += *item_id;
      if (other) {
        entry.other_size = other->size();
        texts_ += *other;
      } else {
        entry.error = errors_.size();
        errors_.emplace_back(std::move(other.error()));
      }
      rows_.push_back(entry);
      return {};
    });
    if (!done) return done;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) { return item(a) < item(b); });
    return {};
  }

  // Appends the ids of record `id` to `into`.
  StoreResult<void> add_to(std::string_view id, std::vector<std::string>& into) const {
    auto [first, last] = std::equal_range(rows_.begin(), rows_.end(), id, Less{this});
    for (auto it = first; it != last; ++it) {
      if (it->error != kReadable) return std::unexpected(errors_[it->error]);
      into.emplace_back(other(*it));
    }
    return {};
  }

 private:
  static constexpr std::size_t kReadable = static_cast<std::size_t>(-1);
  struct Row {
    std::size_t at, item_size, other_size, error;
  };
  struct Less {
    const IdGroups* groups;
    bool operator()(const Row& row, std::string_view id) const { return groups->item(row) < id; }
    bool operator()(std::string_view id, const Row& row) const { return id < groups->item(row); }
  };
  std::string_view item(const Row& row) const { return std::string_view(texts_).substr(row.at, row.item_size); }
  std::string_view other(const Row& row) const {
    return std::string_view(texts_).substr(row.at + row.item_size, row.other_size);
  }

  std::string texts_;
  std::vector<Row> rows_;
  std::vector<StoreError> errors_;
};

// Every attachment, grouped by record id, oldest first within a record
// (ties in stored order); unreadable rows as with IdGroups.
class AttachmentGroups {
 public:
  StoreResult<void> read(Connection& conn) {
    auto done = query::each_row(conn, kAttachmentsSql, [&](const Statement& row) -> StoreResult<void> {
      auto attachment = attachment_from_row(row);
      if (attachment) {
        rows_.push_back(std::move(*attachment));
      } else if (auto item_id = col::text(row, 1)) {
        unreadable_.emplace_back(std::move(*item_id), std::move(attachment.error()));
      }
      return {};
    });
    if (!done) return done;
    // Sorted by position, so the attachments themselves are never moved about.
    order_.resize(rows_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      return std::tie(rows_[a].item_id, rows_[a].added_at) < std::tie(rows_[b].item_id, rows_[b].added_at);
    });
    std::stable_sort(unreadable_.begin(), unreadable_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return {};
  }

  // Moves the attachments of record `id` into `into`; each is handed out once.
  StoreResult<void> move_to(std::string_view id, std::vector<model::Attachment>& into) {
    if (!unreadable_.empty()) {
      auto bad = std::lower_bound(unreadable_.begin(), unreadable_.end(), id,
                                  [](const auto& entry, std::string_view key) { return entry.first < key; });
      if (bad != unreadable_.end() && bad->first == id) return std::unexpected(bad->second);
    }
    auto first = std::lower_bound(order_.begin(), order_.end(), id,
                                  [&](std::size_t i, std::string_view key) { return rows_[i].item_id < key; });
    for (auto it = first; it != order_.end() && rows_[*it].item_id == id; ++it) {
      model::Attachment& attachment = rows_[*it];
      into.push_back(std::move(attachment));
      attachment.item_id = into.back().item_id;  // later searches still compare it
    }
    return {};
  }

 private:
  std::vector<model::Attachment> rows_;  // in stored order
  std::vector<std::size_t> order_;       // positions in rows_, by record id, then oldest first
  std::vector<std::pair<std::string, StoreError>> unreadable_;
};

}  // namespace

StoreResult<ItemsText> all_items_text(Connection& conn, const std::function<bool(const model::Item&)>& hold) {
  static const std::string sql = item_select("WHERE deleted_at IS NULL ORDER BY ord, rowid");
  auto count = query::first<std::int64_t>(conn, "SELECT count(*) FROM item WHERE deleted_at IS NULL",
                                          [](const Statement& row) { return col::int64(row, 0); });
  if (!count) return std::unexpected(std::move(count.error()));
  const auto records = static_cast<std::size_t>(count->value_or(0));

  IdGroups tags;
  IdGroups people;
  AttachmentGroups attachments;
  if (records > 0) {
    if (auto done = tags.read(conn, kTagsSql); !done) return std::unexpected(std::move(done.error()));
    if (auto done = people.read(conn, kPeopleSql); !done) return std::unexpected(std::move(done.error()));
    if (auto done = attachments.read(conn); !done) return std::unexpected(std::move(done.error()));
  }
  auto items = conn.prepare_bound(sql);
  if (!items) return std::unexpected(StoreError(std::move(items.error())));

  ItemsText out;
  out.json.push_back('[');
  // Once the first records are written, room for the rest at their average
  // size and a quarter more, so the text grows in one step.
  constexpr std::size_t kSample = 64;
  std::size_t done = 0;
  for (;; ++done) {
    auto more = items->step();
    if (!more) return std::unexpected(StoreError(std::move(more.error())));
    if (!*more) break;
    auto record = item_from_row(*items);
    if (!record) return std::unexpected(std::move(record.error()));
    auto completed = tags.add_to(record->id, record->tag_ids);
    if (completed) completed = people.add_to(record->id, record->people_ids);
    if (completed) completed = attachments.move_to(record->id, record->attachments);
    if (!completed) return std::unexpected(std::move(completed.error()));

    if (done == kSample && records > 2 * kSample) {
      out.json.reserve(out.json.size() + (out.json.size() / kSample + 1) * (records - kSample) / 4 * 5);
    }
    if (done > 0) out.json.push_back(',');
    if (hold && hold(*record)) {
      out.held_at.push_back(out.json.size());
      out.held.push_back(std::move(*record));
    } else {
      model::JsonText<model::Item>::append(out.json, *record);
    }
  }
  out.json.push_back(']');
  return out;
}

void write_held(ItemsText& text) {
  if (text.held.empty()) return;
  std::vector<std::string> written;
  written.reserve(text.held.size());
  std::size_t added = 0;
  for (const auto& record : text.held) {
    written.push_back(model::json_text(record));
    added += written.back().size();
  }
  // Moved into place from the back, in the one block: each stretch of text
  // after a held record moves by the length of every held text up to it.
  std::string& json = text.json;
  std::size_t end = json.size();
  json.resize(end + added);
  char* data = json.data();
  for (std::size_t k = text.held.size(); k-- > 0;) {
    const std::size_t at = text.held_at[k];
    std::memmove(data + at + added, data + at, end - at);
    added -= written[k].size();
    std::memcpy(data + at + added, written[k].data(), written[k].size());
    end = at;
  }
  text.held.clear();
  text.held_at.clear();
}

}  // namespace tolvik::store::read
