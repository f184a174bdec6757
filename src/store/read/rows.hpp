// Row mappers: one stored row into one record of the model, read with the
// store's row reader (store/row_reader.hpp). Stored words are turned into
// values here; an unknown word fails the row as Unreadable (column named,
// stored text kept). The writers read their rows with these too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/records.hpp"
#include "model/stored.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::read {

using shared::db::Statement;

// The 17 columns every item query selects, in the order item_from_row reads them.
inline constexpr std::string_view kItemColumns =
    "id, project_id, kind, title, body, at, duration, rrule, reminder_rule, reminder_value, status, starred, "
    "ord, created_at, updated_at, deleted_at, deleted_with_parent";

// One `item` row selected with kItemColumns. Tags, people and attachments are
// left empty (hydrate fills them) and rruleWarning is always none. The words
// are checked in this order: kind, reminder, status.
StoreResult<model::Item> item_from_row(const Statement& row);

// id, name, status, status_changed_at, collapsed, ord, created_at, updated_at.
StoreResult<model::Folder> folder_from_row(const Statement& row);

// id, folder_id, name, status, status_changed_at, ord, created_at, updated_at,
// and the joined folder's stored status (NULL when there is no folder row).
// A folder status that cannot be read fails the project's row too.
StoreResult<model::Project> project_from_row(const Statement& row);

// "Active", "Archived", "Trashed"; anything else (the empty text too) is
// unreadable in column "status".
model::Stored<model::ContainerStatus> parse_container_status(std::string_view stored);

// What a project counts as: its own status when that is not active; else its
// folder's status when it has a folder row; else active.
model::ContainerStatus effective_status(model::ContainerStatus own, std::optional<model::ContainerStatus> folder);

// id, name, color.
StoreResult<model::Tag> tag_from_row(const Statement& row);
// id, name.
StoreResult<model::Person> person_from_row(const Statement& row);

// The eight link columns as stored: id, from_kind, from_id, to_kind, to_id,
// kind, provenance, created_at.
struct LinkRow {
  std::string id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at;
};
StoreResult<LinkRow> link_row(const Statement& row);
// The provenance word read; unknown is unreadable in column "provenance".
model::Stored<model::ObjectLink> link_from_row(LinkRow row);

// id, target_kind, target_id, at, field, from_value, to_value.
StoreResult<model::Change> read_change(const Statement& row);

// id, item_id, name, mime, size, added_at. previewUrl stays none.
StoreResult<model::Attachment> attachment_from_row(const Statement& row);

// scope, sort, "group".
StoreResult<model::ViewPref> view_pref_from_row(const Statement& row);

}  // namespace tolvik::store::read
