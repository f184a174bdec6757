#include "store/read/calendar.hpp"

#include <algorithm>
#include <string>

#include "logic/rrule.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"

namespace tolvik::store::read {

namespace {

std::string_view date_part(std::string_view at) { return at.substr(0, at.find('T')); }

}  // namespace

std::vector<model::Occurrence> expand_occurrences(const std::vector<model::Item>& records, std::string_view from,
                                                  std::string_view to) {
  std::vector<model::Occurrence> out;
  for (const auto& record : records) {
    if (!record.time.at) continue;
    const std::string& at = *record.time.at;
    if (!record.rrule) {
      const std::string_view date = date_part(at);
      if (from <= date && date <= to) out.push_back({record, at, false});
      continue;
    }
    auto expansion = logic::rrule::expand_rrule(*record.rrule, at, from, to);
    for (auto& start : expansion.starts) {
      model::Occurrence occurrence{record, std::move(start), false};
      occurrence.item.rrule_warning = expansion.warning;
      occurrence.from_recurrence = occurrence.at != at;
      out.push_back(std::move(occurrence));
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const model::Occurrence& a, const model::Occurrence& b) { return a.at < b.at; });
  return out;
}

StoreResult<std::vector<model::Occurrence>> list_calendar(Connection& conn, std::string_view from,
                                                          std::string_view to) {
  static const std::string sql = item_select("WHERE deleted_at IS NULL AND at IS NOT NULL");
  auto records = hydrated_items(conn, sql);
  if (!records) return std::unexpected(std::move(records.error()));
  return expand_occurrences(*records, from, to);
}

}  // namespace tolvik::store::read
