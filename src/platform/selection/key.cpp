#include "platform/selection/key.hpp"

#include <cstdint>
#include <optional>

namespace tolvik::shared::platform::selection {

namespace {

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

struct Decoded {
  char32_t c;
  std::size_t length;
};

// The well-formed UTF-8 sequence at `i`, or none.
std::optional<Decoded> decode_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
  if (n == 0 || b0 > 0xF4 || i + n > s.size()) return std::nullopt;
  char32_t c = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{c, n};
}

// The start of the white-space sequence that ends at `end`, if one does.
std::optional<std::size_t> white_space_ending_at(std::string_view s, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    auto d = decode_at(s, end - len);
    if (d && d->length == len) {
      if (is_white_space(d->c)) return end - len;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto d = decode_at(text, begin);
    if (!d || !is_white_space(d->c)) break;
    begin += d->length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    auto start = white_space_ending_at(text, end);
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

}  // namespace tolvik::shared::platform::selection
