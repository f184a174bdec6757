#include "store/read/id_array.hpp"

#include <algorithm>
#include <string_view>

namespace tolvik::store::read {

namespace {

bool needs_escape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Stored ids are plain; copy them whole.
  if (std::none_of(text.begin(), text.end(), needs_escape)) {
    out += text;
    return;
  }
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

std::string id_array(const std::vector<model::Item>& records) {
  std::string out;
  std::size_t size = 2;
  for (const auto& record : records) size += record.id.size() + 3;
  out.reserve(size);
  out += '[';
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) out += ',';
    out += '"';
    append_escaped(out, records[i].id);
    out += '"';
  }
  out += ']';
  return out;
}

}  // namespace tolvik::store::read
