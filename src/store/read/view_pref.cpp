#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

// A missing or unreadable choice is no choice: this never reports an error.
std::optional<model::ViewPref> get_view_pref(Connection& conn, std::string_view scope) {
  static const std::string kSql = select(kViewPrefColumns, "FROM view_pref WHERE scope=?1");
  auto pref = query::first<model::ViewPref>(conn, kSql, view_pref_from_row, scope);
  if (!pref) return std::nullopt;
  return std::move(*pref);
}

}  // namespace tolvik::store::read
