/*
 * Trims Unicode white space from both ends of UTF-8 text and derives the dedupe key from the
 * trimmed text. The key drops carriage returns and turns the two-byte no-break space into a plain
 * space, so "x\r\ny" and "x\ny" share a key.
 */
#include "platform/selection/key.hpp"

#include <optional>

#include "shared/utf8.hpp"

namespace tolvik::platform::selection {

namespace {

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The start of the white-space sequence that ends at `end`, if one does.
std::optional<std::size_t> white_space_ending_at(std::string_view s, std::size_t end) {
  // Tries lengths 1 to 3 backwards, because no white-space code point needs more than 3 bytes in
  // UTF-8. The first decode that consumes exactly len bytes decides the answer.
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    const shared::utf8::Sequence d = shared::utf8::decode(s, end - len);
    if (d.length == len) {
      if (is_white_space(d.code_point)) return end - len;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const shared::utf8::Sequence d = shared::utf8::decode(text, begin);
    // A length of 0 marks bytes that do not decode, and trimming stops there.
    if (d.length == 0 || !is_white_space(d.code_point)) break;
    begin += d.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    auto start = white_space_ending_at(text, end);
    // The check against begin keeps the backward scan from re-trimming bytes the forward scan
    // already passed.
    if (!start || *start < begin) break;
    end = *start;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

std::string selection_key(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  std::string key;
  key.reserve(trimmed.size());
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == '\r') continue;
    if (trimmed.compare(i, 2, "\xC2\xA0") == 0) {
      key += ' ';
      ++i;
      continue;
    }
    key += trimmed[i];
  }
  return key;
}

}  // namespace tolvik::platform::selection
