// Tags and people, by name in the database's default (byte) collation.
#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

StoreResult<std::vector<model::Tag>> list_tags(Connection& conn) {
  return query::collect<model::Tag>(conn, "SELECT id, name, color FROM tag ORDER BY name", tag_from_row);
}

StoreResult<std::vector<model::Person>> list_people(Connection& conn) {
  return query::collect<model::Person>(conn, "SELECT id, name FROM person ORDER BY name", person_from_row);
}

}  // namespace tolvik::store::read
