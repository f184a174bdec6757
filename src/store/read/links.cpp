#include <string>

#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

constexpr std::string_view kAllLinksSql =
    "SELECT id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at FROM object_link ORDER BY created_at";
constexpr std::string_view kFromSql =
    "SELECT id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at FROM object_link "
    "WHERE from_kind='item' AND from_id=?1 ORDER BY created_at";
constexpr std::string_view kToSql =
    "SELECT id, from_kind, from_id, to_kind, to_id, kind, provenance, created_at FROM object_link "
    "WHERE to_kind='item' AND to_id=?1 ORDER BY created_at";

// The row's eight texts, then its provenance word; an unknown word fails the row.
StoreResult<model::ObjectLink> link_of(const shared::db::Statement& row) {
  auto texts = link_row(row);
  if (!texts) return std::unexpected(std::move(texts.error()));
  auto link = link_from_row(std::move(*texts));
  if (!link) return std::unexpected(StoreError(std::move(link.error())));
  return std::move(*link);
}

}  // namespace

StoreResult<std::vector<model::ObjectLink>> list_links(Connection& conn) {
  return query::collect<model::ObjectLink>(conn, kAllLinksSql, link_of);
}

StoreResult<std::vector<model::ObjectLink>> links_where(Connection& conn, LinkEnd end, std::string_view id) {
  const std::string_view sql = end == LinkEnd::From ? kFromSql : kToSql;
  return query::collect<model::ObjectLink>(conn, sql, link_of, id);
}

StoreResult<model::ItemLinks> list_item_links(Connection& conn, std::string_view id) {
  auto outgoing = links_where(conn, LinkEnd::From, id);
  if (!outgoing) return std::unexpected(std::move(outgoing.error()));
  auto incoming = links_where(conn, LinkEnd::To, id);
  if (!incoming) return std::unexpected(std::move(incoming.error()));
  return model::ItemLinks{std::move(*outgoing), std::move(*incoming)};
}

}  // namespace tolvik::store::read
