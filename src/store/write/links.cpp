/*
 * Rebuilds a record's inferred mention links inside the caller's transaction. logic::body_links
 * parses the body into references, and each reference is checked against the table its kind names.
 * Each one found becomes a new link row with a fresh id.
 */
#include "store/write/links.hpp"

#include <string>

#include "logic/body_links.hpp"
#include "store/common.hpp"
#include "store/ids.hpp"
#include "store/write/sql.hpp"

namespace tolvik::store::write {

namespace {

// The table a mention's kind word names; only fixed names reach `exists`.
Table table_of(std::string_view kind) {
  // Any kind word other than project or person is looked up as a record.
  if (kind == "project") return Table::Project;
  if (kind == "person") return Table::Person;
  return Table::Item;
}

}  // namespace

StoreResult<void> sync_body_links(db::Connection& conn, std::string_view item_id, std::string_view body,
                                  std::string_view now) {
  static const std::string kDropInferred =
      "DELETE FROM object_link WHERE from_kind='item' AND from_id=?1 AND provenance='inferred'";
  static const std::string kInsert =
      "INSERT OR IGNORE INTO object_link (id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at) "
      "VALUES (?1, 'item', ?2, ?3, ?4, 'mentions', 'inferred', ?5)";

  // Dropping the old inferred links first means a mention taken out of the body loses its link on
  // the next sync.
  if (auto dropped = sql::execute(conn, kDropInferred, item_id); !dropped) return std::unexpected(dropped.error());

  for (const auto& mention : logic::body_links::mentioned_refs(body)) {
    if (mention.id == item_id) continue;
    auto found = exists(conn, table_of(mention.kind), mention.id);
    if (!found) return std::unexpected(found.error());
    // A reference to something that does not exist is skipped rather than failing the sync.
    if (!*found) continue;
    const std::string id = ids::make(ids::kLink);
    if (auto inserted = sql::execute(conn, kInsert, id, item_id, mention.kind, mention.id, now); !inserted)
      return std::unexpected(inserted.error());
  }
  return {};
}

}  // namespace tolvik::store::write
