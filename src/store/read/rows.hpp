// Row mappers: one stored row into one record of the model, read with the
// store's row reader (store/row_reader.hpp). Stored words are turned into
// values here; an unknown word fails the row as Unreadable (column named,
// stored text kept). The writers read their rows with these too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/record_fields.hpp"
#include "model/records.hpp"
#include "model/stored.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::read {

using db::Statement;

// The 17 columns every item query selects, in the order item_from_row reads
// them: the stored columns of the record's field table.
inline constexpr std::string_view kItemColumns = model::fields::kColumns<model::fields::kItem>;

// The columns each of the other mappers reads, in its order.
inline constexpr std::string_view kFolderColumns = model::fields::kColumns<model::fields::kFolder>;
inline constexpr std::string_view kProjectColumns = model::fields::kColumns<model::fields::kProject>;
inline constexpr std::string_view kTagColumns = model::fields::kColumns<model::fields::kTag>;
inline constexpr std::string_view kPersonColumns = model::fields::kColumns<model::fields::kPerson>;
inline constexpr std::string_view kLinkColumns = model::fields::kColumns<model::fields::kObjectLink>;
inline constexpr std::string_view kChangeColumns = model::fields::kColumns<model::fields::kChange>;
inline constexpr std::string_view kAttachmentColumns = model::fields::kColumns<model::fields::kAttachment>;
inline constexpr std::string_view kViewPrefColumns = model::fields::kColumns<model::fields::kViewPref>;

// "SELECT <columns> <rest>".
std::string select(std::string_view columns, std::string_view rest);

// The column list with each column named through `table` ("p.id, p.name").
std::string qualified(std::string_view table, std::string_view columns);

// One `item` row selected with kItemColumns. Tags, people and attachments are
// left empty (hydrate fills them) and rruleWarning is always none. The words
// are checked in this order: kind, reminder, status.
StoreResult<model::Item> item_from_row(const Statement& row);

// kFolderColumns.
StoreResult<model::Folder> folder_from_row(const Statement& row);

// kProjectColumns, then the joined folder's stored status (NULL when there is no folder row).
// A folder status that cannot be read fails the project's row too.
StoreResult<model::Project> project_from_row(const Statement& row);

// "Active", "Archived", "Trashed"; anything else (the empty text too) is
// unreadable in column "status".
model::Stored<model::ContainerStatus> parse_container_status(std::string_view stored);

// What a project counts as: its own status when that is not active; else its
// folder's status when it has a folder row; else active.
model::ContainerStatus effective_status(model::ContainerStatus own, std::optional<model::ContainerStatus> folder);

// kTagColumns.
StoreResult<model::Tag> tag_from_row(const Statement& row);
// kPersonColumns.
StoreResult<model::Person> person_from_row(const Statement& row);

// kLinkColumns. An unknown provenance word is unreadable in column "provenance".
StoreResult<model::ObjectLink> link_from_row(const Statement& row);

// kChangeColumns.
StoreResult<model::Change> read_change(const Statement& row);

// kAttachmentColumns. previewUrl stays none.
StoreResult<model::Attachment> attachment_from_row(const Statement& row);

// kViewPrefColumns.
StoreResult<model::ViewPref> view_pref_from_row(const Statement& row);

}  // namespace tolvik::store::read
