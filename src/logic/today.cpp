#include "logic/today.hpp"

#include <algorithm>
#include <optional>

#include "logic/rrule.hpp"
#include "logic/timestamp.hpp"

namespace tolvik::logic::today {
namespace {

bool is_listed(const model::Item& item) {
  const bool open_todo = item.kind == model::ItemKind::Todo && item.status == model::ItemStatus::Open;
  const bool scheduled_event = item.kind == model::ItemKind::Event && item.status == model::ItemStatus::Scheduled;
  return (open_todo || scheduled_event) && item.time.at.has_value();
}

// Timed for a minute time; unscheduled for a bare date and for a text that is
// neither.
model::TodayBand band_on_the_day(std::string_view at) {
  const auto shape = timestamp::precision(at);
  return shape && *shape == timestamp::Precision::Minute ? model::TodayBand::Timed : model::TodayBand::Unscheduled;
}

struct Placement {
  model::TodayBand band;
  bool from_recurrence;
};

std::optional<Placement> place(const model::Item& item, std::string_view today) {
  const std::string& at = *item.time.at;
  if (!item.rrule) {
    const std::string_view date = std::string_view(at).substr(0, at.find('T'));
    if (date < today) return Placement{model::TodayBand::Overdue, false};
    if (date > today) return std::nullopt;
    return Placement{band_on_the_day(at), false};
  }
  // A repeating record is on the day only through an appearance, so it is
  // never overdue; the expansion's warning is not carried onto the row.
  const rrule::Expansion expansion = rrule::expand_rrule(*item.rrule, at, today, today);
  if (expansion.starts.empty()) return std::nullopt;
  const std::string& first = expansion.starts.front();
  return Placement{band_on_the_day(first), first != at};
}

bool comes_before(const model::TodayRow& a, const model::TodayRow& b) {
  if (a.band != b.band) return a.band < b.band;
  if (a.band == model::TodayBand::Timed) return a.item.time.at < b.item.time.at;  // none first
  return a.item.ord < b.item.ord;
}

}  // namespace

std::vector<model::TodayRow> today_rows(std::vector<model::Item> records, std::string_view today) {
  std::vector<model::TodayRow> rows;
  for (model::Item& item : records) {
    if (!is_listed(item)) continue;
    const auto placement = place(item, today);
    if (!placement) continue;
    rows.push_back(model::TodayRow{std::move(item), placement->band, placement->from_recurrence});
  }
  std::stable_sort(rows.begin(), rows.end(), comes_before);
  return rows;
}

}  // namespace tolvik::logic::today
