/*
 * Tells a bare date from a minute time by the shape of the characters alone, and refuses anything
 * else with an Unrecognised error that carries the whole text.
 */
#include "logic/timestamp.hpp"

#include <string>

namespace tolvik::logic::timestamp {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_date_part(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  // Checks every position except the two dashes.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(date[i])) return false;
  }
  return true;
}

// Two or three ":"-separated pieces of exactly two digits.
bool is_time_part(std::string_view time) {
  std::size_t pieces = 0;
  // An empty piece, as from the trailing colon in "09:", fails the two-digit check.
  while (true) {
    const std::size_t colon = time.find(':');
    const std::string_view piece = time.substr(0, colon);
    if (piece.size() != 2 || !is_digit(piece[0]) || !is_digit(piece[1])) return false;
    ++pieces;
    if (colon == std::string_view::npos) break;
    time.remove_prefix(colon + 1);
  }
  return pieces == 2 || pieces == 3;
}

}  // namespace

std::expected<Precision, TimeError> precision(std::string_view text) {
  const auto refuse = [&] { return std::unexpected(TimeError::unrecognised(std::string(text))); };
  const std::size_t t = text.find('T');
  if (t == std::string_view::npos) {
    if (!is_date_part(text)) return refuse();
    return Precision::Date;
  }
  // The first 'T' must come straight after a ten-character date, so "2026-08-01T9:30" is refused
  // for its one-digit hour.
  if (t != 10 || !is_date_part(text.substr(0, 10)) || !is_time_part(text.substr(11))) return refuse();
  return Precision::Minute;
}

}  // namespace tolvik::logic::timestamp
