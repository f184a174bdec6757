#include "logic/rule_text.hpp"

#include <glib.h>

#include <cstdint>

namespace tolvik::logic::rule_text {
namespace {

// The Unicode White_Space property.
bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray byte counts as one character of its own
}

// Decodes the character at `pos`; an ill-formed sequence decodes as one
// byte that is never white space.
std::uint32_t decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  length = sequence_length(lead);
  if (length == 1 || pos + length > text.size()) {
    length = 1;
    return lead < 0x80 ? lead : 0xFFFFFFFF;
  }
  std::uint32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFFFFFF;
    }
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLowest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    length = 1;
    return 0xFFFFFFFF;
  }
  return c;
}

// The start of the character that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  for (std::size_t back = 0; back < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
       ++back)
    --start;
  std::size_t length = 0;
  decode_at(text, start, length);
  return start + length == end ? start : end - 1;
}

void append_upper_non_ascii(std::string& out, std::string_view run) {
  gchar* upper = nullptr;
  if (g_utf8_validate_len(run.data(), run.size(), nullptr)) {
    upper = g_utf8_strup(run.data(), static_cast<gssize>(run.size()));
  } else {
    gchar* valid = g_utf8_make_valid(run.data(), static_cast<gssize>(run.size()));
    upper = g_utf8_strup(valid, -1);
    g_free(valid);
  }
  out += upper;
  g_free(upper);
}

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!is_white_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    std::size_t length = 0;
    if (!is_white_space(decode_at(text, start, length))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string to_upper(std::string_view text) {
  // ASCII is mapped here and only runs of other characters go through GLib:
  // that is quicker for the usual all-ASCII rule, and it keeps "i" → "I"
  // whatever the process locale (GLib maps it to "İ" under a Turkic one).
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    append_upper_non_ascii(out, text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
    std::size_t length = 0;
    decode_at(text, pos, length);
    pos += length;
  }
  return text.substr(0, pos);
}

}  // namespace tolvik::logic::rule_text
