#include <string>

#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

const std::string kAllLinksSql = select(kLinkColumns, "FROM object_link ORDER BY created_at");
const std::string kFromSql =
    select(kLinkColumns, "FROM object_link WHERE from_kind='item' AND from_id=?1 ORDER BY created_at");
const std::string kToSql = select(kLinkColumns, "FROM object_link WHERE to_kind='item' AND to_id=?1 ORDER BY created_at");

}  // namespace

StoreResult<std::vector<model::ObjectLink>> list_links(Connection& conn) {
  return query::collect<model::ObjectLink>(conn, kAllLinksSql, link_from_row);
}

StoreResult<std::vector<model::ObjectLink>> links_where(Connection& conn, LinkEnd end, std::string_view id) {
  const std::string_view sql = end == LinkEnd::From ? kFromSql : kToSql;
  return query::collect<model::ObjectLink>(conn, sql, link_from_row, id);
}

StoreResult<model::ItemLinks> list_item_links(Connection& conn, std::string_view id) {
  auto outgoing = links_where(conn, LinkEnd::From, id);
  if (!outgoing) return std::unexpected(std::move(outgoing.error()));
  auto incoming = links_where(conn, LinkEnd::To, id);
  if (!incoming) return std::unexpected(std::move(incoming.error()));
  return model::ItemLinks{std::move(*outgoing), std::move(*incoming)};
}

}  // namespace tolvik::store::read
