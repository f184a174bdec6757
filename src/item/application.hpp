// Saving a change to an existing record: its fields, its tags, its people and
// its bin state, all in one transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "item/patch.hpp"
#include "model/enums.hpp"
#include "model/reminder_rule.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::item::application {

// The fields of a record that a save can change. The record's kind never
// changes through a save.
struct ItemPatch {
  PatchField<std::string> project;  // a "prj_" id; clear = to the inbox
  KeepOrSet<std::string> title;
  KeepOrSet<std::string> body;
  PatchField<std::string> at;           // a bare date or a minute time
  PatchField<std::int64_t> duration;    // minutes
  PatchField<std::string> rrule;
  PatchField<model::Reminder> reminder;
  KeepOrSet<model::ItemStatus> status;
  KeepOrSet<bool> starred;

  bool operator==(const ItemPatch&) const = default;
  // Every field kept.
  bool empty() const { return *this == ItemPatch{}; }
};

// One save. Each part is optional on its own.
struct ItemSave {
  ItemPatch patch;
  std::optional<std::vector<std::string>> tag_ids;     // present = the tags become exactly these
  std::optional<std::vector<std::string>> people_ids;  // present = the people become exactly these
  std::optional<bool> deleted;                         // true = to the bin, false = out of it
};

// Applies the save in one transaction, in the order fields, tags, people, bin
// state; the first failure rolls everything back and is the answer. The
// merged fields are checked against the record rules before the row is
// written; each changed field, and each tag, people and bin part, leaves a
// history row stamped `now`. A save with nothing in it writes nothing and
// does not look the record up.
store::StoreResult<void> save_item(db::Connection& conn, std::string_view id, const ItemSave& save,
                                   std::string_view now);

}  // namespace tolvik::item::application
