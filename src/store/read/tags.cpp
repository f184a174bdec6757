// Tags and people, by name in the database's default (byte) collation.
#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

StoreResult<std::vector<model::Tag>> list_tags(Connection& conn) {
  static const std::string kSql = select(kTagColumns, "FROM tag ORDER BY name");
  return query::collect<model::Tag>(conn, kSql, tag_from_row);
}

StoreResult<std::vector<model::Person>> list_people(Connection& conn) {
  static const std::string kSql = select(kPersonColumns, "FROM person ORDER BY name");
  return query::collect<model::Person>(conn, kSql, person_from_row);
}

}  // namespace tolvik::store::read
