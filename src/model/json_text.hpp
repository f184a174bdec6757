// The wire JSON of the records written straight to text, without building a
// document first: the bytes dump_json gives for the same value, at a
// fraction of the cost. Each record type is written from its field table
// (record_fields.hpp), which its description is built from too, so the text,
// the document form (json_write.hpp) and the catalogue cannot name different
// keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/enums.hpp"
#include "model/records.hpp"
#include "model/reminder_rule.hpp"
#include "shared/large_text.hpp"

namespace tolvik::model {

// JsonText<T>::append(out, value) adds value's JSON to out. Specialised for
// every type of the record model and the values inside them; other types
// have no `append`.
template <class T>
struct JsonText {};

template <class T>
concept HasJsonText = requires(std::string& out, const T& v) { JsonText<T>::append(out, v); };

// What a JSON string does with bytes that are not UTF-8.
enum class NonUtf8 {
  Replace,  // U+FFFD, as dump_json does: what the pages receive
  Keep,     // copied as they are, for text SQLite reads back byte for byte
};

// A JSON string: quotes, backslashes and control characters escaped, other
// text as it is; bytes that are not UTF-8 as `non_utf8` says. The one escaper
// of the program beside the JSON library's own serialiser.
void append_json_string(std::string& out, std::string_view text, NonUtf8 non_utf8 = NonUtf8::Replace);

template <>
struct JsonText<std::string> {
  static void append(std::string& out, const std::string& v) { append_json_string(out, v); }
};
template <>
struct JsonText<std::int64_t> {
  static void append(std::string& out, std::int64_t v);
};
template <>
struct JsonText<bool> {
  static void append(std::string& out, bool v) { out += v ? "true" : "false"; }
};

template <HasJsonText T>
struct JsonText<std::optional<T>> {
  static void append(std::string& out, const std::optional<T>& v) {
    if (v) {
      JsonText<T>::append(out, *v);
    } else {
      out += "null";
    }
  }
};

// A long list, once its first elements are written, reserves room for the
// rest at their average size and a quarter more: the text then grows in one
// step instead of by repeated copies into ever larger blocks.
template <HasJsonText T>
struct JsonText<std::vector<T>> {
  static constexpr std::size_t kSample = 64;
  static void append(std::string& out, const std::vector<T>& v) {
    const std::size_t start = out.size();
    out.push_back('[');
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i == kSample && v.size() > 2 * kSample) {
        const std::size_t average = (out.size() - start) / kSample + 1;
        shared::reserve_large(out, out.size() + average * (v.size() - kSample) / 4 * 5);
      }
      if (i > 0) out.push_back(',');
      JsonText<T>::append(out, v[i]);
    }
    out.push_back(']');
  }
};

#define TOLVIK_JSON_TEXT(Type)                          \
  template <>                                           \
  struct JsonText<Type> {                               \
    static void append(std::string& out, const Type& v); \
  }

TOLVIK_JSON_TEXT(ItemKind);
TOLVIK_JSON_TEXT(ItemStatus);
TOLVIK_JSON_TEXT(ContainerStatus);
TOLVIK_JSON_TEXT(TagColor);
TOLVIK_JSON_TEXT(LinkProvenance);
TOLVIK_JSON_TEXT(TodayBand);
TOLVIK_JSON_TEXT(Reminder);
TOLVIK_JSON_TEXT(Attachment);
TOLVIK_JSON_TEXT(Item);
TOLVIK_JSON_TEXT(Project);
TOLVIK_JSON_TEXT(Folder);
TOLVIK_JSON_TEXT(Tag);
TOLVIK_JSON_TEXT(Person);
TOLVIK_JSON_TEXT(ObjectLink);
TOLVIK_JSON_TEXT(ItemLinks);
TOLVIK_JSON_TEXT(Change);
TOLVIK_JSON_TEXT(Occurrence);
TOLVIK_JSON_TEXT(TodayRow);
TOLVIK_JSON_TEXT(ViewPref);

#undef TOLVIK_JSON_TEXT

template <HasJsonText T>
std::string json_text(const T& v) {
  std::string out;
  JsonText<T>::append(out, v);
  return out;
}

}  // namespace tolvik::model
