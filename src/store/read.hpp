// The read side of the record store: one function per question the commands
// ask. Each takes the connection the calling command holds, runs fixed SELECT
// statements with bound parameters (no transaction), maps the rows into the
// model's records and answers them or a StoreError. Nothing here writes.
//
// No reader checks that an id it is given exists or has the right prefix: an
// unknown project id gives an empty list, an unknown record id empty links.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::read {

using db::Connection;

// ---- records (hydrated with tags, people and attachments) ------------------

// The records of one project, or of the inbox when `project_id` is none; not
// binned; by ord. The project's own status is never looked at.
StoreResult<std::vector<model::Item>> list_items(Connection& conn, std::optional<std::string_view> project_id);
// Every record not in the bin, by ord.
StoreResult<std::vector<model::Item>> all_items(Connection& conn);
// What all_items answers, as its JSON text (the bytes model::json_text
// gives for that list), written record by record while the rows are read in
// stored order, so the records are never all held at once; the texts are put
// in ord order at the end. A record `hold` picks (it is asked in stored
// order) is not written: it is kept in `held`, its text's place in
// `held_at`, for the caller to complete (after the connection is let go) and
// then place with write_held. Tags, people and attachments are read first,
// with one query each, and grouped by record in memory.
struct ItemsText {
  std::string json;
  std::vector<model::Item> held;      // in list order
  std::vector<std::size_t> held_at;   // offset in `json` of each held record's text
};
StoreResult<ItemsText> all_items_text(Connection& conn, const std::function<bool(const model::Item&)>& hold);
// Writes each held record's text into its place; `held` is emptied.
void write_held(ItemsText& text);
// One record, binned or not. No row: NotFound "记录".
StoreResult<model::Item> get_item(Connection& conn, std::string_view id);
// Records binned on their own (not with their project), most recently binned first.
StoreResult<std::vector<model::Item>> list_trash(Connection& conn);
// The today list for `today` (a bare date): every record not in the bin, in
// the order the rows come, banded and sorted by the today rules.
StoreResult<std::vector<model::TodayRow>> list_today(Connection& conn, std::string_view today);
// Every appearance starting within the bare dates `from`..`to` (inclusive) of
// the records with a time that are not binned, repeating records expanded;
// stable-sorted by start, ties in the order they were made.
StoreResult<std::vector<model::Occurrence>> list_calendar(Connection& conn, std::string_view from,
                                                          std::string_view to);

// Fills each record's tag ids, person ids (both in the order attached) and
// attachments (oldest first) with three queries, however many records there
// are; an empty list runs none. The records keep their order.
StoreResult<void> hydrate(Connection& conn, std::vector<model::Item>& records);

// ---- sidebar, tags, people -------------------------------------------------

struct Sidebar {
  std::vector<model::Folder> folders;    // by ord
  std::vector<model::Project> projects;  // by ord, each with its effective status
  bool operator==(const Sidebar&) const = default;
};
StoreResult<Sidebar> list_sidebar(Connection& conn);

// By name, byte order.
StoreResult<std::vector<model::Tag>> list_tags(Connection& conn);
StoreResult<std::vector<model::Person>> list_people(Connection& conn);

// ---- links -----------------------------------------------------------------

// Every link, oldest first.
StoreResult<std::vector<model::ObjectLink>> list_links(Connection& conn);

// Which end of a link `links_where` matches the record id against. Only the
// fixed conditions these name reach the SQL text.
enum class LinkEnd {
  From,  // from_kind='item' AND from_id=?1
  To,    // to_kind='item' AND to_id=?1
};
// The links with that end at `id`, oldest first.
StoreResult<std::vector<model::ObjectLink>> links_where(Connection& conn, LinkEnd end, std::string_view id);
// Outgoing, then incoming.
StoreResult<model::ItemLinks> list_item_links(Connection& conn, std::string_view id);

// ---- history ---------------------------------------------------------------

// Every history row, newest first.
StoreResult<std::vector<model::Change>> list_changes(Connection& conn);
// The history of a project and of the records now in it, newest first.
StoreResult<std::vector<model::Change>> list_timeline(Connection& conn, std::string_view project_id);

// ---- view preferences and attachment files ----------------------------------

// The stored choice for `scope`; none when there is none and on any failure.
std::optional<model::ViewPref> get_view_pref(Connection& conn, std::string_view scope);

// Relative paths waiting to be deleted, by since, then path.
StoreResult<std::vector<std::string>> pending_deletions(Connection& conn);
// The stored relative path of an attachment. No row: NotFound "附件".
StoreResult<std::string> attachment_rel_path(Connection& conn, std::string_view id);

}  // namespace tolvik::store::read
