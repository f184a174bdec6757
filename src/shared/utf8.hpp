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

// The length of the well-formed sequence that starts at text[i], or 0 when
// none does there (and when i is at or past the end). The lead byte fixes the
// length and the range the second byte may take, which is what keeps out
// overlong forms, surrogates and U+110000 and up.
std::size_t sequence_length(std::string_view text, std::size_t i) noexcept;

// The sequence that starts at text[i] with its code point; length 0 when
// sequence_length finds none there.
inline Sequence decode(std::string_view text, std::size_t i) noexcept {
  const std::size_t length = sequence_length(text, i);
  if (length == 0) return {};
  const auto byte = [&](std::size_t k) -> char32_t { return static_cast<unsigned char>(text[i + k]); };
  if (length == 1) return {byte(0), 1};
  char32_t c = byte(0) & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) c = c << 6 | (byte(k) & 0x3Fu);
  return {c, length};
}

// Whether the whole text is well-formed UTF-8.
inline bool is_valid(std::string_view text) noexcept {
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
