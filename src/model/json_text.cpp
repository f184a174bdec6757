#include "model/json_text.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "model/record_fields.hpp"
#include "shared/utf8.hpp"

namespace tolvik::model {

namespace {

// A record's JSON from its field table: the keys in the table's order, each
// value by its member's writer. The `{"key":` / `,"key":` before each value
// is built once per table.
template <const auto& T, class Record>
void append_record(std::string& out, const Record& v) {
  using Table = std::remove_cvref_t<decltype(T)>;
  static const std::array<std::string, Table::kSize> prefixes = [] {
    std::array<std::string, Table::kSize> keys;
    std::size_t i = 0;
    T.each([&](const auto& f) {
      keys[i] = (i == 0 ? "{\"" : ",\"") + std::string(f.key) + "\":";
      ++i;
    });
    return keys;
  }();
  std::size_t i = 0;
  T.each([&](const auto& f) {
    out += prefixes[i++];
    using Value = fields::ValueOf<Record, std::remove_cvref_t<decltype(f)>>;
    JsonText<Value>::append(out, f.get(v));
  });
  out.push_back('}');
}

void append_word(std::string& out, std::string_view word) {
  out.push_back('"');
  out += word;
  out.push_back('"');
}

}  // namespace

namespace {

// Whether any of the eight bytes packed in `word` is one the escaper must
// look at: a control character, a quote, a backslash, or 0x80 and up. No
// byte that needs looking at is missed; the bytes of such a word are then
// looked at one by one.
constexpr bool needs_a_look(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const auto has_zero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHigh;
  return (below_space | has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\')) | (word & kHigh)) != 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text, NonUtf8 non_utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  const char* const data = text.data();
  const std::size_t size = text.size();
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < size;) {
    // Plain ASCII is passed over eight bytes at a time and copied as one run.
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      if (needs_a_look(word)) break;
      i += 8;
    }
    if (i >= size) break;
    const auto c = static_cast<unsigned char>(data[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      // A stretch of text that is not ASCII, one sequence after the other.
      do {
        const std::size_t length = shared::utf8::sequence_length(text, i);
        if (length == 0 && non_utf8 == NonUtf8::Keep) {
          ++i;
          continue;
        }
        if (length == 0) {
          // Not UTF-8: the library's replacement rules, for this string alone.
          out.resize(start);
          out += nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false,
                                                                nlohmann::ordered_json::error_handler_t::replace);
          return;
        }
        i += length;
      } while (i < size && static_cast<unsigned char>(data[i]) >= 0x80);
      continue;
    }
    out.append(data + run, i - run);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    run = ++i;
  }
  out.append(data + run, size - run);
  out.push_back('"');
}

void JsonText<std::int64_t>::append(std::string& out, std::int64_t v) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, end);
}

void JsonText<ItemKind>::append(std::string& out, const ItemKind& v) { append_word(out, to_wire(v)); }
void JsonText<ItemStatus>::append(std::string& out, const ItemStatus& v) { append_word(out, to_wire(v)); }
void JsonText<ContainerStatus>::append(std::string& out, const ContainerStatus& v) { append_word(out, to_wire(v)); }
void JsonText<TagColor>::append(std::string& out, const TagColor& v) { append_word(out, to_wire(v)); }
void JsonText<LinkProvenance>::append(std::string& out, const LinkProvenance& v) { append_word(out, to_wire(v)); }
void JsonText<TodayBand>::append(std::string& out, const TodayBand& v) { append_word(out, to_wire(v)); }

void JsonText<Reminder>::append(std::string& out, const Reminder& v) {
  out += "{\"rule\":";
  append_word(out, to_wire(v.rule));
  if (auto key = amount_key(v.rule); !key.empty()) {
    out += ",\"";
    out += key;
    out += "\":";
    JsonText<std::int64_t>::append(out, v.amount);
  }
  out.push_back('}');
}

void JsonText<Attachment>::append(std::string& out, const Attachment& v) { append_record<fields::kAttachment>(out, v); }
void JsonText<Item>::append(std::string& out, const Item& v) { append_record<fields::kItem>(out, v); }
void JsonText<Project>::append(std::string& out, const Project& v) { append_record<fields::kProject>(out, v); }
void JsonText<Folder>::append(std::string& out, const Folder& v) { append_record<fields::kFolder>(out, v); }
void JsonText<Tag>::append(std::string& out, const Tag& v) { append_record<fields::kTag>(out, v); }
void JsonText<Person>::append(std::string& out, const Person& v) { append_record<fields::kPerson>(out, v); }
void JsonText<ObjectLink>::append(std::string& out, const ObjectLink& v) { append_record<fields::kObjectLink>(out, v); }
void JsonText<ItemLinks>::append(std::string& out, const ItemLinks& v) { append_record<fields::kItemLinks>(out, v); }
void JsonText<Change>::append(std::string& out, const Change& v) { append_record<fields::kChange>(out, v); }
void JsonText<Occurrence>::append(std::string& out, const Occurrence& v) { append_record<fields::kOccurrence>(out, v); }
void JsonText<TodayRow>::append(std::string& out, const TodayRow& v) { append_record<fields::kTodayRow>(out, v); }
void JsonText<ViewPref>::append(std::string& out, const ViewPref& v) { append_record<fields::kViewPref>(out, v); }

}  // namespace tolvik::model
