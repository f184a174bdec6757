// Every record's JSON text, written while the records are read. Their tag,
// person and attachment rows are gathered first (record_groups.hpp); the
// records then come one at a time in stored order, each read into the same
// record, completed from its rows and written. When stored order is not ord
// order, or records are held back, the pieces are put together in one pass
// at the end.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/json_text.hpp"
#include "shared/large_text.hpp"
#include "store/columns.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"
#include "store/read/record_groups.hpp"
#include "store/read/rows.hpp"
#include "store/record_row.hpp"

namespace tolvik::store::read {

StoreResult<ItemsText> all_items_text(Connection& conn, const std::function<bool(const model::Item&)>& hold) {
  // Read in stored order, which needs no sort in SQLite; the texts are put in
  // ord order at the end (ties in stored order, as ORDER BY ord, rowid).
  GroupsLease groups;
  if (auto done = groups->read(conn); !done) return std::unexpected(std::move(done.error()));
  // Every record, binned ones too: the number only sizes what is reserved.
  const std::size_t records = groups->records();
  auto items = conn.prepare_bound(live_items_by_rowid_sql());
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
    if (completed) completed = groups->fill(items->column_int64(kLiveItemRowid), record);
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
