/*
 * Shifts a date or minute-time text by a number of minutes, and derives a reminder's follow-up
 * moment from it. shift_minutes validates the shape with timestamp::precision, reads the numeric
 * fields with piece, converts to a minute count since the epoch, adds the shift with an overflow
 * check, and formats the result back with floor division into days and minutes. follow_up_at turns
 * the reminder rule into a negative shift and hands it to shift_minutes, except OnDue, which
 * returns the time unchanged.
 */
#include "logic/follow_up.hpp"

#include "logic/civil.hpp"
#include "logic/date_text.hpp"
#include "logic/timestamp.hpp"

namespace tolvik::logic::reminder {
namespace {

constexpr std::int64_t kMinutesPerDay = 1440;

// Skips `index` separators, then parses up to the next one; the last field runs to the end, and a
// missing field gives none.
std::optional<std::int64_t> piece(std::string_view text, char separator, int index) {
  for (int i = 0; i < index; ++i) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    text.remove_prefix(at + 1);
  }
  return date_text::parse_signed(text.substr(0, text.find(separator)));
}

// Floor division by a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Truncating division rounds toward zero, so -1 / 1440 gives 0; the correction makes it -1.
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

std::optional<std::string> shift_minutes(std::string_view at, std::int64_t minutes) {
  const auto shape = timestamp::precision(at);
  // The shape is checked first, so the fixed-field reads below trust that the text is a date or a
  // minute time.
  if (!shape) return std::nullopt;

  const std::size_t t = at.find('T');
  const std::string_view date = at.substr(0, t);
  const auto year = piece(date, '-', 0);
  const auto month = piece(date, '-', 1);
  const auto day = piece(date, '-', 2);
  if (!year || !month || !day) return std::nullopt;
  // A bare date counts as midnight.
  std::int64_t hours = 0;
  std::int64_t mins = 0;
  if (t != std::string_view::npos) {
    const std::string_view time = at.substr(t + 1);
    const auto h = piece(time, ':', 0);
    const auto m = piece(time, ':', 1);
    // Only hours and minutes are read; any seconds in the input are dropped.
    if (!h || !m) return std::nullopt;
    hours = *h;
    mins = *m;
  }

  // Four-digit fields cannot overflow here; only the shift itself can.
  const std::int64_t base = civil::days_from_civil(*year, *month, *day) * kMinutesPerDay + hours * 60 + mins;
  std::int64_t total = 0;
  if (__builtin_add_overflow(base, minutes, &total)) return std::nullopt;

  const std::int64_t days = floor_div(total, kMinutesPerDay);
  // rest is always 0 to 1439: a total of -1 gives days -1 and rest 1439, which prints 23:59.
  const std::int64_t rest = total - days * kMinutesPerDay;
  std::string out;
  out.reserve(19);
  date_text::append_date(out, civil::civil_from_days(days));
  // A bare date prints no time, so a shift that is not a whole number of days falls back to the
  // day the floor lands on: minus one minute gives the day before.
  if (*shape == timestamp::Precision::Minute) {
    out.push_back('T');
    date_text::append_padded(out, rest / 60, 2);
    out.push_back(':');
    date_text::append_padded(out, rest % 60, 2);
    out.append(":00");
  }
  return out;
}

std::optional<std::string> follow_up_at(const std::optional<model::Reminder>& reminder,
                                        const std::optional<std::string>& at) {
  if (!reminder || !at) return std::nullopt;
  std::int64_t shift = 0;
  switch (reminder->rule) {
    // OnDue returns the time as given, without a shape check, a bare date included.
    case model::Reminder::Rule::OnDue: return *at;
    case model::Reminder::Rule::MinutesBefore: {
      const auto shape = timestamp::precision(*at);
      // A minutes rule cannot apply to a bare date, so it gives none.
      if (!shape || *shape != timestamp::Precision::Minute) return std::nullopt;
      // Negating the amount overflows only for the lowest int64 value.
      if (__builtin_sub_overflow(std::int64_t{0}, reminder->amount, &shift)) return std::nullopt;
      break;
    }
    case model::Reminder::Rule::DaysBefore: {
      std::int64_t minutes = 0;
      // A days rule works for bare dates too; the amount is turned into minutes with an overflow
      // check.
      if (__builtin_mul_overflow(reminder->amount, kMinutesPerDay, &minutes)) return std::nullopt;
      if (__builtin_sub_overflow(std::int64_t{0}, minutes, &shift)) return std::nullopt;
      break;
    }
  }
  return shift_minutes(*at, shift);
}

}  // namespace tolvik::logic::reminder
