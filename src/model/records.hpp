// The records every layer shares. Plain values: built by a reader, owned by
// value, moved into a command's result and written out once (json_write.hpp).
// Field order here is the order of their JSON keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/enums.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model {

// A file kept with a record.
struct Attachment {
  std::string id;       // "att_"
  std::string item_id;  // "itm_"
  std::string name;
  std::string mime;
  std::int64_t size = 0;                   // bytes
  std::optional<std::string> preview_url;  // a "data:" URL; the store always leaves it empty
  std::string added_at;

  bool operator==(const Attachment&) const = default;
};

// The time of a record. Written flat into the Item's JSON, never nested.
// The write paths keep: a duration is positive, needs an `at`, and is a whole
// number of days when `at` is a bare date.
struct ItemTime {
  std::optional<std::string> at;         // a bare date or a minute time
  std::optional<std::int64_t> duration;  // minutes

  bool operator==(const ItemTime&) const = default;
};

// One record: a to-do, a note or an event.
struct Item {
  std::string id;                         // "itm_"
  std::optional<std::string> project_id;  // none = the inbox
  ItemKind kind = ItemKind::Todo;
  std::string title;
  std::string body;  // Markdown, byte for byte as written
  std::vector<std::string> tag_ids;
  std::vector<std::string> people_ids;
  std::vector<Attachment> attachments;
  ItemTime time;
  std::optional<std::string> rrule;          // RRULE text, verbatim
  std::optional<std::string> rrule_warning;  // never stored; set only inside calendar appearances
  std::optional<Reminder> reminder;
  ItemStatus status = ItemStatus::Open;
  bool starred = false;
  std::int64_t ord = 0;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> deleted_at;  // set = in the bin
  bool deleted_with_parent = false;

  bool operator==(const Item&) const = default;
};

struct Project {
  std::string id;                        // "prj_"
  std::optional<std::string> folder_id;  // none = top level
  std::string name;
  ContainerStatus status = ContainerStatus::Active;
  // Derived on read from the folder's status; never stored.
  ContainerStatus effective_status = ContainerStatus::Active;
  std::string status_changed_at;
  std::int64_t ord = 0;
  std::string created_at;
  std::string updated_at;

  bool operator==(const Project&) const = default;
};

struct Folder {
  std::string id;  // "fld_"
  std::string name;
  ContainerStatus status = ContainerStatus::Active;
  std::string status_changed_at;
  bool collapsed = false;
  std::int64_t ord = 0;
  std::string created_at;
  std::string updated_at;

  bool operator==(const Folder&) const = default;
};

struct Tag {
  std::string id;  // "tag_"
  std::string name;
  TagColor color = TagColor::Blue;

  bool operator==(const Tag&) const = default;
};

struct Person {
  std::string id;  // "psn_"
  std::string name;

  bool operator==(const Person&) const = default;
};

// One directed link, one stored row.
struct ObjectLink {
  std::string id;         // "lnk_"
  std::string from_kind;  // "item"
  std::string from_id;
  std::string to_kind;  // "item", "project" or "person"
  std::string to_id;
  std::string kind;  // "mentions"
  LinkProvenance provenance = LinkProvenance::Inferred;
  std::string created_at;

  bool operator==(const ObjectLink&) const = default;
};

// Both directions of one record's links.
struct ItemLinks {
  std::vector<ObjectLink> outgoing;
  std::vector<ObjectLink> incoming;

  bool operator==(const ItemLinks&) const = default;
};

// One history row. Stored in columns `from_value` / `to_value`.
struct Change {
  std::string id;           // "chg_"
  std::string target_kind;  // "item", "project" or "folder"
  std::string target_id;
  std::string at;
  std::string field;
  std::optional<std::string> from;  // none = had no value
  std::optional<std::string> to;    // none = cleared

  bool operator==(const Change&) const = default;
};

// One appearance of a record on the calendar; never stored.
struct Occurrence {
  Item item;
  std::string at;  // this appearance
  bool from_recurrence = false;

  bool operator==(const Occurrence&) const = default;
};

// One row of the today list; never stored.
struct TodayRow {
  Item item;
  TodayBand band = TodayBand::Unscheduled;
  bool from_recurrence = false;

  bool operator==(const TodayRow&) const = default;
};

// The sort and grouping chosen for one project or folder; texts as the page gave them.
struct ViewPref {
  std::string scope;
  std::string sort;
  std::string group;

  bool operator==(const ViewPref&) const = default;
};

}  // namespace tolvik::model
