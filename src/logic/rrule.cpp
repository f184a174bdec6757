/*
 * Expands a recurrence rule text into the start texts that fall within an inclusive date window
 * from..to. read_rule splits semicolon-separated KEY=VALUE parts into a Rule, and expand_rrule
 * checks the frequency, the anchor date and any BYDAY. On any problem it falls back to
 * single_appearance, which gives the anchor once, if its date lies in the window, with a warning
 * text. Otherwise generate steps through candidate dates from the anchor until COUNT, UNTIL, the
 * window's end, year 9999 or the candidate cap stops it. All dates are compared as YYYY-MM-DD
 * texts.
 */
#include "logic/rrule.hpp"

#include <array>
#include <expected>
#include <limits>

#include "logic/civil.hpp"
#include "logic/date_text.hpp"
#include "logic/rrule_step.hpp"
#include "logic/rule_text.hpp"

namespace tolvik::logic::rrule {
namespace {

// Caps the candidates tried, not the results: candidates before `from` use up the cap too.
constexpr std::size_t kMaxCandidates = 1000;
// Dates are compared as texts, which holds only while the year has four digits.
constexpr std::int64_t kLastYear = 9999;

// The rule's parts as read, each the last one given.
struct Rule {
  std::optional<std::string> freq;  // trimmed, upper-cased
  std::uint32_t interval = 1;
  std::optional<std::uint64_t> count;
  std::optional<std::string> until;  // a date text to compare against
  std::optional<std::string> byday;  // trimmed, upper-cased
};

// An optional "+" and decimal digits that fit `Unsigned` and are not zero.
template <class Unsigned>
std::optional<Unsigned> parse_positive(std::string_view text) {
  // A leading "+" is accepted, a "-" is not.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  Unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<Unsigned>(c - '0');
    // Rejects a digit that would push value * 10 + digit past the type's maximum.
    if (value > (std::numeric_limits<Unsigned>::max() - digit) / 10) return std::nullopt;
    value = static_cast<Unsigned>(value * 10 + digit);
  }
  // Zero is rejected, so INTERVAL=0 and COUNT=0 both fail the whole rule.
  if (value == 0) return std::nullopt;
  return value;
}

// Turns an UNTIL value into a text comparable to YYYY-MM-DD: eight leading digits DDDDDDDD become
// DDDD-DD-DD with any time part dropped, which makes the limit inclusive of that whole day;
// anything else keeps its first ten characters as they are.
std::string until_limit(std::string_view value) {
  const std::string_view trimmed = rule_text::trim(value);
  bool eight_digits = trimmed.size() >= 8;
  for (std::size_t i = 0; eight_digits && i < 8; ++i) eight_digits = trimmed[i] >= '0' && trimmed[i] <= '9';
  if (eight_digits) {
    std::string limit;
    limit.reserve(10);
    limit.append(trimmed.substr(0, 4)).append("-").append(trimmed.substr(4, 2)).append("-").append(trimmed.substr(6, 2));
    return limit;
  }
  return std::string(rule_text::first_chars(trimmed, 10));
}

// Reads the parts in order; the first one that cannot be taken ends the
// reading with its warning.
std::expected<Rule, std::string> read_rule(std::string_view text) {
  Rule rule;
  while (true) {
    const std::size_t semicolon = text.find(';');
    const std::string_view part = text.substr(0, semicolon);
    // Empty parts, as from ";;" or a trailing ";", are skipped.
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      if (eq == std::string_view::npos) {
        return std::unexpected("重复规则无法理解（片段 \"" + std::string(part) + "\"），按单次显示");
      }
      // Keys are trimmed and upper-cased; warnings quote the value as given, untrimmed.
      const std::string key = rule_text::to_upper(rule_text::trim(part.substr(0, eq)));
      const std::string_view value = part.substr(eq + 1);
      if (key == "INTERVAL") {
        const auto interval = parse_positive<std::uint32_t>(rule_text::trim(value));
        if (!interval) return std::unexpected("重复规则 INTERVAL=" + std::string(value) + " 非法，按单次显示");
        rule.interval = *interval;
      } else if (key == "COUNT") {
        const auto count = parse_positive<std::uint64_t>(rule_text::trim(value));
        if (!count) return std::unexpected("重复规则 COUNT=" + std::string(value) + " 非法，按单次显示");
        rule.count = *count;
      } else if (key == "FREQ") {
        rule.freq = rule_text::to_upper(rule_text::trim(value));
      } else if (key == "UNTIL") {
        rule.until = until_limit(value);
      } else if (key == "BYDAY") {
        rule.byday = rule_text::to_upper(rule_text::trim(value));
      } else {
        // Any key not handled above fails the whole rule, not just that part.
        return std::unexpected("重复规则含不支持的部件 " + key + "，按单次显示（支持：FREQ/INTERVAL/COUNT/UNTIL）");
      }
    }
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  return rule;
}

std::optional<Freq> freq_of(std::string_view word) {
  if (word == "DAILY") return Freq::Daily;
  if (word == "WEEKLY") return Freq::Weekly;
  if (word == "MONTHLY") return Freq::Monthly;
  if (word == "YEARLY") return Freq::Yearly;
  return std::nullopt;
}

// Year, month and day at their fixed places, each an ordinary signed decimal.
std::optional<civil::Date> anchor_date(std::string_view anchor) {
  // Only the digits at fixed places are read; the separators at positions 4 and 7 are not checked.
  if (anchor.size() < 10) return std::nullopt;
  const auto year = date_text::parse_signed(anchor.substr(0, 4));
  const auto month = date_text::parse_signed(anchor.substr(5, 2));
  const auto day = date_text::parse_signed(anchor.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  return civil::Date{*year, *month, *day};
}

// The record once, at its own start, when its date lies in the window.
Expansion single_appearance(std::string_view anchor, std::string_view from, std::string_view to,
                            std::string warning) {
  Expansion out;
  // Only the first ten characters are compared with the window, but the whole anchor, time
  // included, is returned.
  const std::string_view date = anchor.substr(0, 10);
  if (date >= from && date <= to) out.starts.emplace_back(anchor);
  out.warning = std::move(warning);
  return out;
}

std::vector<std::string> generate(const Rule& rule, Freq freq, const civil::Date& start, std::string_view suffix,
                                  std::string_view from, std::string_view to) {
  std::vector<std::string> starts;
  std::string date;
  for (std::size_t i = 0; i < kMaxCandidates; ++i) {
    // COUNT counts candidates from the anchor, so occurrences before the window still use it up.
    if (rule.count && i >= *rule.count) break;
    // 64-bit: INTERVAL × 999 (× 7 for weeks) does not fit 32 bits.
    const std::int64_t step = static_cast<std::int64_t>(rule.interval) * static_cast<std::int64_t>(i);
    const civil::Date candidate = candidate_date(freq, start, step);
    // Stops before a five-digit year, where the text comparisons below would no longer order
    // correctly.
    if (candidate.year > kLastYear) break;
    date.clear();
    date_text::append_date(date, candidate);
    // UNTIL is inclusive: a candidate equal to the limit is kept.
    if (rule.until && date > *rule.until) break;
    // Candidates only move forward from the anchor, so the first one past the window ends the
    // walk.
    if (date > to) break;
    if (date >= from) {
      std::string& text = starts.emplace_back();
      text.reserve(date.size() + suffix.size());
      // The suffix is the anchor past its date, such as its time part, so every occurrence keeps
      // the anchor's time.
      text.append(date).append(suffix);
    }
  }
  return starts;
}

}  // namespace

std::string_view weekday_code(std::int64_t year, std::int64_t month, std::int64_t day) {
  // 1970-01-01 was a Thursday.
  static constexpr std::array<std::string_view, 7> kCodes{"TH", "FR", "SA", "SU", "MO", "TU", "WE"};
  // The remainder is negative for days before the epoch; adding 7 maps day -1 to index 6, "WE",
  // the day before a Thursday.
  const std::int64_t remainder = civil::days_from_civil(year, month, day) % 7;
  return kCodes[static_cast<std::size_t>(remainder < 0 ? remainder + 7 : remainder)];
}

Expansion expand_rrule(std::string_view text, std::string_view anchor, std::string_view from,
                       std::string_view to) {
  auto rule = read_rule(text);
  // A rule that cannot be read falls back to a single appearance carrying the reader's warning.
  if (!rule) return single_appearance(anchor, from, to, std::move(rule.error()));

  if (!rule->freq) return single_appearance(anchor, from, to, "重复规则 FREQ=缺失 不支持，按单次显示");
  const auto freq = freq_of(*rule->freq);
  if (!freq) return single_appearance(anchor, from, to, "重复规则 FREQ=" + *rule->freq + " 不支持，按单次显示");

  const auto start = anchor_date(anchor);
  if (!start) return single_appearance(anchor, from, to, "锚日期无法解析，按单次显示");

  // BYDAY is accepted only with WEEKLY and a single code equal to the anchor's weekday; it then
  // changes nothing in the walk.
  if (rule->byday) {
    const std::string& byday = *rule->byday;
    if (*freq != Freq::Weekly) {
      return single_appearance(anchor, from, to, "重复规则 BYDAY 仅支持与 FREQ=WEEKLY 搭配，按单次显示");
    }
    if (byday.find(',') != std::string::npos) {
      return single_appearance(anchor, from, to,
                               "重复规则 BYDAY=" + byday + " 含多天，按单次显示（暂只支持单天且与锚日期同星期）");
    }
    const std::string_view code = weekday_code(start->year, start->month, start->day);
    // The code must match exactly, so a prefixed form such as "1MO" is refused.
    if (byday != code) {
      return single_appearance(anchor, from, to,
                               "重复规则 BYDAY=" + byday + " 与锚日期（" + std::string(code) + "）不一致，按单次显示");
    }
  }

  const std::string_view suffix = anchor.substr(10);
  // A successful expansion carries no warning, even when no start falls in the window.
  return Expansion{generate(*rule, *freq, *start, suffix, from, to), std::nullopt};
}

}  // namespace tolvik::logic::rrule
