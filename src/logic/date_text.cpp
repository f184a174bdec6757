/*
 * Formats signed integers with zero padding and reads signed decimals. Both work on negative
 * magnitudes, so the whole int64 range, the lowest value included, is handled without overflow.
 */
#include "logic/date_text.hpp"

#include <limits>

namespace tolvik::logic::date_text {

void append_padded(std::string& out, std::int64_t value, int width) {
  char digits[24];
  int n = 0;
  // Work on the negative magnitude so that the lowest value has one too.
  std::int64_t v = value < 0 ? value : -value;
  do {
    // v % 10 is zero or negative here, so '0' minus it gives the digit character; digits are
    // collected least significant first.
    digits[n++] = static_cast<char>('0' - v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) {
    out.push_back('-');
    // The sign uses one place of the width: -1 at width 4 gives one digit, the sign, then two
    // zeros, "-001".
    --width;
  }
  for (int pad = width - n; pad > 0; --pad) out.push_back('0');
  while (n > 0) out.push_back(digits[--n]);
}

void append_date(std::string& out, const civil::Date& date) {
  append_padded(out, date.year, 4);
  out.push_back('-');
  append_padded(out, date.month, 2);
  out.push_back('-');
  append_padded(out, date.day, 2);
}

std::optional<std::int64_t> parse_signed(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate downwards so that the lowest value parses as well.
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Rejects a step where value * 10 - digit would go below the int64 minimum.
    if (value < (std::numeric_limits<std::int64_t>::min() + (c - '0')) / 10) return std::nullopt;
    value = value * 10 - (c - '0');
  }
  if (!negative) {
    // The magnitude 2^63 has no positive int64 form, so an unsigned "9223372036854775808" is
    // rejected.
    if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace tolvik::logic::date_text
