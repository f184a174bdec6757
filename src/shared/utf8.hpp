// UTF-8 as the program takes it: well-formed sequences only. A sequence is
// one to four bytes; overlong forms, the surrogates U+D800..U+DFFF, code
// points past U+10FFFF, stray continuation bytes and a sequence the text
// ends inside are not well-formed. Every reader and writer of text that
// must tell UTF-8 from other bytes asks here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvik::shared::utf8 {

// One well-formed sequence: its code point and its length in bytes (1 to 4).
// A length of 0 means the bytes at that place are not a well-formed sequence.
struct Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The sequence that starts at text[i]; length 0 when none does there (and
// when i is at or past the end).
constexpr Sequence decode(std::string_view text, std::size_t i) noexcept {
  const auto at = [&](std::size_t k) -> unsigned { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const auto tail = [&](std::size_t k) { return in(at(k), 0x80, 0xBF); };
  const auto bits = [&](std::size_t k) -> char32_t { return at(k) & 0x3Fu; };
  if (i >= text.size()) return {};
  const unsigned b = at(i);
  if (b < 0x80) return {b, 1};
  // The lead byte fixes the length and the range the second byte may take,
  // which is what keeps out overlong forms, surrogates and U+110000 and up.
  unsigned lo = 0x80;
  unsigned hi = 0xBF;
  std::size_t length = 0;
  if (in(b, 0xC2, 0xDF)) {
    length = 2;
  } else if (in(b, 0xE0, 0xEF)) {
    length = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (in(b, 0xF0, 0xF4)) {
    length = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {};
  }
  if (!in(at(i + 1), lo, hi)) return {};
  char32_t c = (b & (0x7Fu >> length)) << 6 | bits(i + 1);
  for (std::size_t k = 2; k < length; ++k) {
    if (!tail(i + k)) return {};
    c = c << 6 | bits(i + k);
  }
  return {c, length};
}

// The length of the sequence at text[i], or 0 when it is not well-formed.
constexpr std::size_t sequence_length(std::string_view text, std::size_t i) noexcept { return decode(text, i).length; }

// Whether the whole text is well-formed UTF-8.
constexpr bool is_valid(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The text with each byte that does not start a well-formed sequence
// replaced by U+FFFD; the well-formed sequences as they are.
std::string make_valid(std::string_view bytes);

}  // namespace tolvik::shared::utf8
