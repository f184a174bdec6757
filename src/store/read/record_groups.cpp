#include "store/read/record_groups.hpp"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

#include "shared/large_text.hpp"
#include "store/columns.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"
#include "store/record_row.hpp"

namespace tolvik::store::read {

namespace {

// Each read walks an index in the order of its first column, which SQLite
// keeps in byte order (the columns have the default collation), the order
// std::string_view compares in.
constexpr std::string_view kKeysSql = "SELECT id, rowid FROM item ORDER BY id";
constexpr std::string_view kTagsSql = "SELECT item_id, rowid, tag_id FROM item_tag ORDER BY item_id";
constexpr std::string_view kPeopleSql = "SELECT item_id, rowid, person_id FROM item_person ORDER BY item_id";
constexpr std::string_view kAttachmentKeysSql = "SELECT item_id, rowid FROM attachment ORDER BY item_id";
const std::string kAttachmentsSql = [] {
  std::string columns(kAttachmentColumns);
  columns += ", rowid";
  return select(columns, "FROM attachment ORDER BY rowid");
}();
constexpr std::string_view kCountItems = "SELECT count(*) FROM item";
constexpr std::string_view kNoRows =
    "SELECT NOT EXISTS (SELECT 1 FROM item_tag) AND NOT EXISTS (SELECT 1 FROM item_person) "
    "AND NOT EXISTS (SELECT 1 FROM attachment)";
constexpr int kAttachmentRowid = RecordRow<model::fields::kAttachment>::kColumnCount;  // after the record's

// Room for `more` bytes, the text doubling as it grows. The larger block is
// advised before the text moves into it, so that the copied part too is
// backed by large pages.
void make_room(std::string& text, std::size_t more) {
  const std::size_t need = text.size() + more;
  if (need <= text.capacity()) return;
  std::string larger;
  shared::reserve_large(larger, std::max(need, 2 * text.capacity()));
  larger.append(text);
  text.swap(larger);
}
// Room for one more row, the same way.
template <class T>
void make_room(std::vector<T>& rows) {
  if (rows.size() < rows.capacity()) return;
  std::vector<T> larger;
  shared::reserve_large(larger, std::max<std::size_t>(256, 2 * rows.capacity()));
  larger.insert(larger.end(), rows.begin(), rows.end());
  rows.swap(larger);
}

std::uint32_t narrow(std::size_t n) { return static_cast<std::uint32_t>(n); }

// The number the query's one row holds (a count, or a truth as 0 or 1).
StoreResult<std::size_t> first_number(db::Connection& conn, std::string_view sql) {
  auto number = query::first<std::int64_t>(conn, sql, [](const db::Statement& row) { return col::int64(row, 0); });
  if (!number) return std::unexpected(std::move(number.error()));
  return static_cast<std::size_t>(std::max<std::int64_t>(0, number->value_or(0)));
}

// The places of `rows` in rowid order, into `order`; left empty when the
// rows already are in that order, as they usually are.
template <class Row>
void order_by_rowid(const std::vector<Row>& rows, std::vector<std::uint32_t>& order) {
  order.clear();
  if (std::is_sorted(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rowid < b.rowid; })) return;
  shared::reserve_large(order, rows.size());
  order.resize(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return rows[a].rowid < rows[b].rowid; });
}

// Room for most ids at once: record ids are 36 bytes.
constexpr std::size_t kIdBytes = 40;

// The rows of one table in record id order, the merge's side of it: rows of
// ids before the one it has reached are passed by.
class Cursor {
 public:
  static StoreResult<Cursor> open(db::Connection& conn, std::string_view sql) {
    auto stmt = conn.prepare_cached(std::string(sql));
    if (!stmt) return std::unexpected(StoreError(std::move(stmt.error())));
    Cursor cursor(std::move(*stmt));
    if (auto stepped = cursor.step(); !stepped) return std::unexpected(std::move(stepped.error()));
    return cursor;
  }

  // Calls take(row) for each row of record `id`, after passing by the rows
  // of ids that sort before it and those whose id is not text.
  template <class Take>
  StoreResult<bool> take(std::string_view id, Take&& take) {
    bool took = false;
    while (has_row_) {
      if (auto item_id = col::text_view(stmt_, 0)) {
        const int order = item_id->compare(id);
        if (order > 0) break;
        if (order == 0) {
          take(stmt_);
          took = true;
        }
      }
      if (auto stepped = step(); !stepped) return std::unexpected(std::move(stepped.error()));
    }
    return took;
  }

 private:
  explicit Cursor(db::Statement stmt) : stmt_(std::move(stmt)) {}
  StoreResult<void> step() {
    auto more = stmt_.step();
    if (!more) return std::unexpected(StoreError(std::move(more.error())));
    has_row_ = *more;
    return {};
  }
  db::Statement stmt_;
  bool has_row_ = false;
};

}  // namespace

// ---- tag and person rows ---------------------------------------------------

void RecordGroups::IdRows::reserve(std::size_t rows) {
  shared::reserve_large(rows_, rows);
  shared::reserve_large(texts_, rows * kIdBytes);
}

void RecordGroups::IdRows::clear() {
  rows_.clear();
  texts_.clear();
  errors_.clear();
}

void RecordGroups::IdRows::add(const db::Statement& row) {
  make_room(rows_);
  Row entry{row.column_int64(1), texts_.size(), 0, kReadable};
  if (auto other = col::text_view(row, 2)) {
    make_room(texts_, other->size());
    texts_ += *other;
    entry.size = narrow(other->size());
  } else {
    entry.error = narrow(errors_.size());
    errors_.emplace_back(std::move(other.error()));
  }
  rows_.push_back(entry);
}

void RecordGroups::IdRows::close_group(std::size_t begin) {
  // The index gives a record's rows by the other id; they are wanted in the
  // order they were added.
  if (rows_.size() - begin > 1) {
    std::sort(rows_.begin() + static_cast<std::ptrdiff_t>(begin), rows_.end(),
              [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
  }
}

StoreResult<void> RecordGroups::IdRows::set(std::size_t begin, std::size_t end,
                                            std::vector<std::string>& into) const {
  into.resize(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    const Row& row = rows_[i];
    if (row.error != kReadable) return std::unexpected(errors_[row.error]);
    into[i - begin].assign(texts_, row.at, row.size);
  }
  return {};
}

// ---- attachments -----------------------------------------------------------

void RecordGroups::AttachmentRows::reserve(std::size_t rows) {
  shared::reserve_large(slots_, rows);
  shared::reserve_large(texts_, rows * 3 * kIdBytes);
}

void RecordGroups::AttachmentRows::clear() {
  slots_.clear();
  texts_.clear();
  errors_.clear();
  order_.clear();
}

void RecordGroups::AttachmentRows::add(const db::Statement& key_row) {
  make_room(slots_);
  slots_.push_back(Slot{.rowid = key_row.column_int64(1)});
}

StoreResult<void> RecordGroups::AttachmentRows::read(db::Connection& conn) {
  if (slots_.empty()) return {};
  // The places in rowid order, which the scan comes in; usually they already
  // are, records and their files being added over the same time.
  std::vector<std::uint32_t> order;
  order_by_rowid(slots_, order);
  const auto slot_at = [&](std::size_t i) -> Slot& { return slots_[order.empty() ? i : order[i]]; };

  model::Attachment scratch;  // read into again and again, so its texts keep their room
  std::size_t next = 0;
  auto stmt = conn.prepare_cached(kAttachmentsSql);
  if (!stmt) return std::unexpected(StoreError(std::move(stmt.error())));
  while (next < slots_.size()) {
    auto more = stmt->step();
    if (!more) return std::unexpected(StoreError(std::move(more.error())));
    if (!*more) break;
    const std::int64_t rowid = stmt->column_int64(kAttachmentRowid);
    while (next < slots_.size() && slot_at(next).rowid < rowid) ++next;
    if (next == slots_.size() || slot_at(next).rowid != rowid) continue;
    Slot& slot = slot_at(next++);
    slot.present = true;
    if (auto read = RecordRow<model::fields::kAttachment>::read_into(*stmt, scratch); !read) {
      slot.error = narrow(errors_.size());
      errors_.push_back(std::move(read.error()));
      continue;
    }
    make_room(texts_, scratch.id.size() + scratch.name.size() + scratch.mime.size() + scratch.added_at.size());
    slot.at = texts_.size();
    for (const std::string* text : {&scratch.id, &scratch.name, &scratch.mime, &scratch.added_at}) texts_ += *text;
    slot.id_size = narrow(scratch.id.size());
    slot.name_size = narrow(scratch.name.size());
    slot.mime_size = narrow(scratch.mime.size());
    slot.added_size = narrow(scratch.added_at.size());
    slot.size = scratch.size;
  }
  return {};
}

StoreResult<void> RecordGroups::AttachmentRows::set(std::size_t begin, std::size_t end, const std::string& item_id,
                                                    std::vector<model::Attachment>& into) {
  order_.clear();
  for (std::size_t i = begin; i < end; ++i) {
    const Slot& slot = slots_[i];
    if (!slot.present) continue;
    if (slot.error != kReadable) return std::unexpected(errors_[slot.error]);
    order_.push_back(narrow(i));
  }
  // Within a record the places are in rowid order; a stable sort keeps it for
  // attachments added at the same time.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return added_at(slots_[a]) < added_at(slots_[b]); });
  into.resize(order_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Slot& slot = slots_[order_[i]];
    model::Attachment& attachment = into[i];
    attachment.id.assign(text(slot, 0, slot.id_size));
    attachment.item_id.assign(item_id);
    attachment.name.assign(text(slot, slot.id_size, slot.name_size));
    attachment.mime.assign(text(slot, std::size_t{slot.id_size} + slot.name_size, slot.mime_size));
    attachment.size = slot.size;
    attachment.preview_url.reset();
    attachment.added_at.assign(added_at(slot));
  }
  return {};
}

// ---- the groups ------------------------------------------------------------

StoreResult<void> RecordGroups::read(db::Connection& conn) {
  tags_.clear();
  people_.clear();
  attachments_.clear();
  groups_.clear();
  by_rowid_.clear();
  next_ = 0;
  auto records = first_number(conn, kCountItems);
  if (!records) return std::unexpected(std::move(records.error()));
  records_ = *records;
  // Nothing to gather: the record ids need not be read either.
  auto none = first_number(conn, kNoRows);
  if (!none) return std::unexpected(std::move(none.error()));
  if (*none == 1) return {};
  // Room for a row of each kind per record to begin with; the lists grow
  // from there when a library has more.
  shared::reserve_large(groups_, records_);
  tags_.reserve(records_);
  people_.reserve(records_);
  attachments_.reserve(records_);

  auto keys = conn.prepare_cached(std::string(kKeysSql));
  if (!keys) return std::unexpected(StoreError(std::move(keys.error())));
  auto tags = Cursor::open(conn, kTagsSql);
  if (!tags) return std::unexpected(std::move(tags.error()));
  auto people = Cursor::open(conn, kPeopleSql);
  if (!people) return std::unexpected(std::move(people.error()));
  auto attachments = Cursor::open(conn, kAttachmentKeysSql);
  if (!attachments) return std::unexpected(std::move(attachments.error()));

  const auto add_tag = [&](const db::Statement& row) { tags_.add(row); };
  const auto add_person = [&](const db::Statement& row) { people_.add(row); };
  const auto add_attachment = [&](const db::Statement& row) { attachments_.add(row); };
  for (;;) {
    auto more = keys->step();
    if (!more) return std::unexpected(StoreError(std::move(more.error())));
    if (!*more) break;
    auto id = col::text_view(*keys, 0);
    if (!id) continue;  // no row can name it
    const std::size_t tags_begin = tags_.size(), people_begin = people_.size();
    auto took_tags = tags->take(*id, add_tag);
    if (!took_tags) return std::unexpected(std::move(took_tags.error()));
    auto took_people = people->take(*id, add_person);
    if (!took_people) return std::unexpected(std::move(took_people.error()));
    auto took_attachments = attachments->take(*id, add_attachment);
    if (!took_attachments) return std::unexpected(std::move(took_attachments.error()));
    if (!*took_tags && !*took_people && !*took_attachments) continue;
    tags_.close_group(tags_begin);
    people_.close_group(people_begin);
    make_room(groups_);
    groups_.push_back(
        Group{keys->column_int64(1), narrow(tags_.size()), narrow(people_.size()), narrow(attachments_.size())});
  }
  if (auto read = attachments_.read(conn); !read) return read;

  // The records are read in rowid order; where record ids and rowids do not
  // rise together the groups are looked at through a list in that order.
  order_by_rowid(groups_, by_rowid_);
  return {};
}

StoreResult<void> RecordGroups::fill(std::int64_t rowid, model::Item& record) {
  while (next_ < groups_.size() && group(next_).rowid < rowid) ++next_;
  if (next_ == groups_.size() || group(next_).rowid != rowid) {
    record.tag_ids.clear();
    record.people_ids.clear();
    record.attachments.clear();
    return {};
  }
  const std::size_t at = index(next_);
  const Group& self = groups_[at];
  const Group none{0, 0, 0, 0};
  const Group& before = at == 0 ? none : groups_[at - 1];
  if (auto done = tags_.set(before.tags_end, self.tags_end, record.tag_ids); !done) return done;
  if (auto done = people_.set(before.people_end, self.people_end, record.people_ids); !done) return done;
  return attachments_.set(before.attachments_end, self.attachments_end, record.id, record.attachments);
}

namespace {
std::mutex g_kept_mutex;
RecordGroups g_kept;
}  // namespace

GroupsLease::GroupsLease() : lock_(g_kept_mutex, std::try_to_lock) {
  if (lock_.owns_lock()) {
    groups_ = &g_kept;
  } else {
    groups_ = &own_.emplace();
  }
}

}  // namespace tolvik::store::read
