// The tag ids, person ids and attachments of every record at once, for a read
// of the whole library. Each table is read in record id order through its
// record id index, beside the record ids themselves read in the same order,
// so each row meets its record in one merge: no lookup per row, and every
// read runs front to back through its table or index. The records are then
// read in rowid order and each finds its rows by its rowid, again in one pass.
//
// A row that cannot be read fails only the record it belongs to (when that
// record is asked for); a row whose record id cannot be read, or names no
// record, belongs to none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "model/records.hpp"
#include "store/error.hpp"

namespace tolvik::store::read {

class RecordGroups {
 public:
  // Reads the rows of every record, binned ones too (what an earlier read
  // left is dropped first; the lists keep their room).
  StoreResult<void> read(db::Connection& conn);

  // How many records the library holds, binned ones too.
  std::size_t records() const { return records_; }

  // Sets the tag ids and person ids (in the order they were attached) and the
  // attachments (oldest first, ties in the order added) of the record with
  // `rowid`, whose id is `record.id`, reusing the room the lists held.
  // Records are asked for in rising rowid order; one that was not there when
  // the rows were gathered has none.
  StoreResult<void> fill(std::int64_t rowid, model::Item& record);

 private:
  static constexpr std::uint32_t kReadable = static_cast<std::uint32_t>(-1);

  // The (record id, rowid, other id) rows of item_tag or item_person: the
  // other ids one after the other in one text, each record's rows together
  // and in rowid order.
  class IdRows {
   public:
    void reserve(std::size_t rows);
    void clear();
    void add(const db::Statement& row);
    // Puts the rows from `begin` on, one record's, in rowid order.
    void close_group(std::size_t begin);
    std::size_t size() const { return rows_.size(); }
    // Sets `into` to the ids of rows [begin, end); an unreadable one fails.
    StoreResult<void> set(std::size_t begin, std::size_t end, std::vector<std::string>& into) const;

   private:
    struct Row {
      std::int64_t rowid;
      std::size_t at;
      std::uint32_t size;
      std::uint32_t error;  // its place in errors_, or kReadable
    };
    std::vector<Row> rows_;
    std::string texts_;
    std::vector<StoreError> errors_;
  };

  // The attachments: a place for each, in record id order (by rowid within a
  // record), taken during the merge; their columns are read afterwards in one
  // scan of the table in rowid order.
  class AttachmentRows {
   public:
    void reserve(std::size_t rows);
    void clear();
    void add(const db::Statement& key_row);
    std::size_t size() const { return slots_.size(); }
    StoreResult<void> read(db::Connection& conn);
    // Sets `into` to the attachments of places [begin, end), oldest first;
    // an unreadable one fails (the first by rowid).
    StoreResult<void> set(std::size_t begin, std::size_t end, const std::string& item_id,
                          std::vector<model::Attachment>& into);

   private:
    struct Slot {
      std::int64_t rowid = 0;
      std::size_t at = 0;  // id, name, mime, added_at one after the other in texts_
      std::uint32_t id_size = 0, name_size = 0, mime_size = 0, added_size = 0;
      std::int64_t size = 0;
      std::uint32_t error = kReadable;
      bool present = false;  // its row was read (not removed in between)
    };
    std::string_view text(const Slot& slot, std::size_t skip, std::uint32_t size) const {
      return std::string_view(texts_).substr(slot.at + skip, size);
    }
    std::string_view added_at(const Slot& slot) const {
      return text(slot, std::size_t{slot.id_size} + slot.name_size + slot.mime_size, slot.added_size);
    }
    std::vector<Slot> slots_;
    std::string texts_;
    std::vector<StoreError> errors_;
    std::vector<std::uint32_t> order_;  // one record's places, while they are sorted
  };

  // The rows of one record: where they end in each table (they begin where
  // the previous group's end).
  struct Group {
    std::int64_t rowid;
    std::uint32_t tags_end, people_end, attachments_end;
  };
  std::size_t index(std::size_t at) const { return by_rowid_.empty() ? at : by_rowid_[at]; }
  const Group& group(std::size_t at) const { return groups_[index(at)]; }

  std::size_t records_ = 0;
  IdRows tags_;
  IdRows people_;
  AttachmentRows attachments_;
  std::vector<Group> groups_;           // in record id order, records with rows only
  std::vector<std::uint32_t> by_rowid_;  // groups_ in rowid order; empty when they already are
  std::size_t next_ = 0;                 // where fill looks next, in rowid order
};

// The groups a read of the whole library works in: one set kept for the
// process, lent to one read at a time, so that its lists keep their room from
// read to read (a few megabytes per 10,000 records) instead of being taken
// from the system and faulted in afresh on every call; a read that finds it
// lent out works in a set of its own.
class GroupsLease {
 public:
  GroupsLease();
  RecordGroups& operator*() { return *groups_; }
  RecordGroups* operator->() { return groups_; }

 private:
  std::unique_lock<std::mutex> lock_;
  std::optional<RecordGroups> own_;
  RecordGroups* groups_ = nullptr;
};

}  // namespace tolvik::store::read
