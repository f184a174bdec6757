#include "logic/today.hpp"

#include <string>

#include "store/read.hpp"
#include "store/read/item_query.hpp"

namespace tolvik::store::read {

// No ORDER BY: the today rules sort, and rows they rank equal keep the order
// the rows come in.
StoreResult<std::vector<model::TodayRow>> list_today(Connection& conn, std::string_view today) {
  static const std::string sql = item_select("WHERE deleted_at IS NULL");
  auto records = hydrated_items(conn, sql);
  if (!records) return std::unexpected(std::move(records.error()));
  return logic::today::today_rows(std::move(*records), today);
}

}  // namespace tolvik::store::read
