// Every record's JSON text, written while the records are read. The tag,
// person and attachment rows are read first, each table with one plain scan
// in stored order (no join, no sort in SQLite), and grouped by record id in
// memory; the records then come one at a time in stored order, each read
// into the same record, completed from its groups and written. When stored
// order is not ord order, or records are held back, the pieces are put
// together in one pass at the end.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/json_text.hpp"
#include "shared/large_text.hpp"
#include "store/columns.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"
#include "store/read/rows.hpp"
#include "store/record_row.hpp"

namespace tolvik::store::read {

namespace {

constexpr std::string_view kTagsSql = "SELECT item_id, tag_id FROM item_tag ORDER BY rowid";
constexpr std::string_view kPeopleSql = "SELECT item_id, person_id FROM item_person ORDER BY rowid";
constexpr std::string_view kAttachmentsSql =
    "SELECT id, item_id, name, mime, size, added_at FROM attachment ORDER BY rowid";

// Rows grouped by record id: for each id, the positions of its rows in the
// order they were added, as a chain through `next_` from the first row the
// map names. The ids are views into text the owner keeps unchanged while the
// groups are used.
// (A hash table of our own with open addressing took some 6% fewer
// instructions for this whole read of 10,000 records, by callgrind: not
// worth its code beside the library's map.)
class Chains {
 public:
  // Called once, before the first add, with the number of rows to come.
  void reserve(std::size_t rows) {
    heads_.reserve(rows);
    next_.reserve(rows);
  }
  // Adds the next row (position 0, 1, ...) to the group of `id`.
  void add(std::string_view id) {
    const auto row = static_cast<std::uint32_t>(next_.size());
    next_.push_back(kEnd);
    auto [head, added] = heads_.try_emplace(id, Head{row, row});
    if (!added) {
      next_[head->second.last] = row;
      head->second.last = row;
    }
  }
  // Calls f(position) for each row of `id`, in the order they were added.
  template <class F>
  void each(std::string_view id, F&& f) const {
    auto head = heads_.find(id);
    if (head == heads_.end()) return;
    for (std::uint32_t row = head->second.first; row != kEnd; row = next_[row]) f(row);
  }

 private:
  static constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);
  struct Head {
    std::uint32_t first, last;
  };
  std::unordered_map<std::string_view, Head> heads_;
  std::vector<std::uint32_t> next_;  // each row's next row in its group
};

// The (item_id, other_id) rows of one table, their texts kept one after the
// other in one block, grouped by record id; within a record they keep the
// order they are stored in. A row that cannot be read fails only the record
// it belongs to, as when the record's rows are asked for on their own; one
// whose record id cannot be read belongs to no record.
class IdGroups {
 public:
  StoreResult<void> read(Connection& conn, std::string_view sql, std::size_t expected_rows) {
    rows_.reserve(expected_rows);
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
    // The block no longer moves: the groups can look at it.
    groups_.reserve(rows_.size());
    for (const Row& row : rows_) groups_.add(item(row));
    return {};
  }

  // Sets `into` to the ids of record `id`, reusing the room of the texts it held.
  StoreResult<void> set(std::string_view id, std::vector<std::string>& into) const {
    std::size_t count = 0;
    std::optional<std::size_t> error;
    groups_.each(id, [&](std::uint32_t at) {
      const Row& row = rows_[at];
      if (error) return;
      if (row.error != kReadable) {
        error = row.error;
        return;
      }
      if (count < into.size()) {
        into[count].assign(other(row));
      } else {
        into.emplace_back(other(row));
      }
      ++count;
    });
    if (error) return std::unexpected(errors_[*error]);
    into.resize(count);
    return {};
  }

 private:
  static constexpr std::size_t kReadable = static_cast<std::size_t>(-1);
  struct Row {
    std::size_t at, item_size, other_size, error;
  };
  std::string_view item(const Row& row) const { return std::string_view(texts_).substr(row.at, row.item_size); }
  std::string_view other(const Row& row) const {
    return std::string_view(texts_).substr(row.at + row.item_size, row.other_size);
  }

  std::string texts_;
  std::vector<Row> rows_;
  std::vector<StoreError> errors_;
  Chains groups_;
};

// Every attachment, grouped by record id, oldest first within a record
// (ties in stored order); unreadable rows as with IdGroups.
class AttachmentGroups {
 public:
  StoreResult<void> read(Connection& conn, std::size_t expected_rows) {
    rows_.reserve(expected_rows);
    std::vector<std::size_t> ids_at;  // where each row's record id starts in ids_
    ids_at.reserve(expected_rows);
    auto done = query::each_row(conn, kAttachmentsSql, [&](const Statement& row) -> StoreResult<void> {
      auto attachment = attachment_from_row(row);
      if (attachment) {
        ids_at.push_back(ids_.size());
        ids_ += attachment->item_id;
        rows_.push_back(std::move(*attachment));
      } else if (auto item_id = col::text(row, 1)) {
        unreadable_.emplace_back(std::move(*item_id), std::move(attachment.error()));
      }
      return {};
    });
    if (!done) return done;
    // Keyed by the copies in ids_, which stay put while the attachments are
    // moved out one by one.
    groups_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      groups_.add(std::string_view(ids_).substr(ids_at[i], rows_[i].item_id.size()));
    }
    std::stable_sort(unreadable_.begin(), unreadable_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return {};
  }

  // Sets `into` to the attachments of record `id`; each is handed out once.
  StoreResult<void> move_to(std::string_view id, std::vector<model::Attachment>& into) {
    into.clear();
    if (!unreadable_.empty()) {
      auto bad = std::lower_bound(unreadable_.begin(), unreadable_.end(), id,
                                  [](const auto& entry, std::string_view key) { return entry.first < key; });
      if (bad != unreadable_.end() && bad->first == id) return std::unexpected(bad->second);
    }
    groups_.each(id, [&](std::uint32_t at) { into.push_back(std::move(rows_[at])); });
    std::stable_sort(into.begin(), into.end(),
                     [](const model::Attachment& a, const model::Attachment& b) { return a.added_at < b.added_at; });
    return {};
  }

 private:
  std::vector<model::Attachment> rows_;  // in stored order
  std::string ids_;                      // the record id of each row, one after the other
  Chains groups_;
  std::vector<std::pair<std::string, StoreError>> unreadable_;
};

}  // namespace

StoreResult<ItemsText> all_items_text(Connection& conn, const std::function<bool(const model::Item&)>& hold) {
  // Read in stored order, which needs no sort in SQLite; the texts are put in
  // ord order at the end (ties in stored order, as ORDER BY ord, rowid).
  static const std::string sql = item_select("WHERE deleted_at IS NULL ORDER BY rowid");
  // Every record, binned ones too: SQLite counts these without reading the
  // rows, and the number only sizes what is reserved.
  auto count = query::first<std::int64_t>(conn, "SELECT count(*) FROM item",
                                          [](const Statement& row) { return col::int64(row, 0); });
  if (!count) return std::unexpected(std::move(count.error()));
  const auto records = static_cast<std::size_t>(count->value_or(0));

  IdGroups tags;
  IdGroups people;
  AttachmentGroups attachments;
  if (records > 0) {
    if (auto done = tags.read(conn, kTagsSql, records); !done) return std::unexpected(std::move(done.error()));
    if (auto done = people.read(conn, kPeopleSql, records); !done) return std::unexpected(std::move(done.error()));
    if (auto done = attachments.read(conn, records); !done) return std::unexpected(std::move(done.error()));
  }
  auto items = conn.prepare_bound(sql);
  if (!items) return std::unexpected(StoreError(std::move(items.error())));

  ItemsText out;
  out.pieces.reserve(records);
  std::vector<std::int64_t> ords;  // each piece's record's ord
  ords.reserve(records);
  bool in_order = true;  // stored order is already ord order

  std::string& text = out.json;
  text.push_back('[');
  // Once the first records are written, room for the rest at their average
  // size and a quarter more, so the text grows in one step.
  constexpr std::size_t kSample = 64;
  // One record read into again and again, so its texts keep their room;
  // a held one is moved out and the next read starts afresh.
  model::Item record;
  for (;;) {
    auto more = items->step();
    if (!more) return std::unexpected(StoreError(std::move(more.error())));
    if (!*more) break;
    auto completed = RecordRow<model::fields::kItem>::read_into(*items, record);
    if (completed) completed = tags.set(record.id, record.tag_ids);
    if (completed) completed = people.set(record.id, record.people_ids);
    if (completed) completed = attachments.move_to(record.id, record.attachments);
    if (!completed) return std::unexpected(std::move(completed.error()));
    const std::int64_t ord = record.ord;

    if (out.pieces.size() == kSample && records > 2 * kSample) {
      shared::reserve_large(text, text.size() + (text.size() / kSample + 1) * (records - kSample) / 4 * 5);
    }
    if (!out.pieces.empty()) {
      text.push_back(',');
      if (ord < ords.back()) in_order = false;
    }
    ItemsText::Piece piece{text.size(), 0, ItemsText::kWritten};
    if (hold && hold(record)) {
      piece.held = out.held.size();
      out.held.push_back(std::move(record));
      record = model::Item();
    } else {
      model::JsonText<model::Item>::append(text, record);
    }
    piece.end = text.size();
    out.pieces.push_back(piece);
    ords.push_back(ord);
  }
  text.push_back(']');

  if (in_order && out.held.empty()) {
    out.pieces.clear();
    return out;
  }
  if (!in_order) {
    // Pieces and held records both into list order.
    std::vector<std::size_t> order(out.pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ords[a] < ords[b]; });
    std::vector<ItemsText::Piece> pieces;
    pieces.reserve(order.size());
    std::vector<model::Item> held;
    held.reserve(out.held.size());
    for (std::size_t at : order) {
      ItemsText::Piece piece = out.pieces[at];
      if (piece.held != ItemsText::kWritten) {
        held.push_back(std::move(out.held[piece.held]));
        piece.held = held.size() - 1;
      }
      pieces.push_back(piece);
    }
    out.pieces = std::move(pieces);
    out.held = std::move(held);
  }
  if (out.held.empty()) write_held(out);
  return out;
}

void write_held(ItemsText& text) {
  if (text.pieces.empty()) return;
  // One pass in list order: a written record's text is copied from where it
  // was written, a held one is written now, straight into the answer.
  std::size_t room = text.json.size();
  for (const model::Item& record : text.held) {
    room += 512 + record.body.size();
    for (const auto& attachment : record.attachments) room += attachment.preview_url ? attachment.preview_url->size() : 0;
  }
  std::string json;
  shared::reserve_large(json, room);
  json.push_back('[');
  for (const ItemsText::Piece& piece : text.pieces) {
    if (&piece != &text.pieces.front()) json.push_back(',');
    if (piece.held == ItemsText::kWritten) {
      json.append(text.json, piece.begin, piece.end - piece.begin);
    } else {
      model::JsonText<model::Item>::append(json, text.held[piece.held]);
    }
  }
  json.push_back(']');
  text.json = std::move(json);
  text.held.clear();
  text.pieces.clear();
}

}  // namespace tolvik::store::read
