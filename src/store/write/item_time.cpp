#include "store/write/item_time.hpp"

#include "logic/timestamp.hpp"

namespace tolvik::store::write {

StoreResult<void> check_item_time(const std::optional<std::string>& at, const std::optional<std::int64_t>& duration) {
  using logic::timestamp::Precision;
  if (duration && *duration < 1) return std::unexpected(StoreError(TimeError::non_positive_duration(*duration)));
  if (at) {
    auto precision = logic::timestamp::precision(*at);
    if (!precision) return std::unexpected(StoreError(precision.error()));
    if (*precision == Precision::Date && duration && *duration % 1440 != 0)
      return std::unexpected(StoreError(TimeError::partial_day_on_date()));
  } else if (duration) {
    return std::unexpected(StoreError(TimeError::duration_without_time()));
  }
  return {};
}

}  // namespace tolvik::store::write
