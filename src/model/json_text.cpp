#include "model/json_text.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <nlohmann/json.hpp>

#include "model/descriptions.hpp"

namespace tolvik::model {

namespace {

template <class T>
using FieldWriter = void (*)(std::string&, const T&);

// `"key":` for each field of the type's description, built once.
std::vector<std::string> key_prefixes(std::string_view type, std::size_t writers) {
  const desc::TypeDesc* described = desc::find_type(type);
  if (!described || described->fields.size() != writers) {
    std::fprintf(stderr, "the JSON writer of %.*s does not match its description\n", static_cast<int>(type.size()),
                 type.data());
    std::abort();
  }
  std::vector<std::string> keys;
  for (const auto& field : described->fields) keys.push_back("\"" + std::string(field.key) + "\":");
  return keys;
}

template <class T, std::size_t N>
struct RecordWriter {
  std::string_view type;
  FieldWriter<T> fields[N];

  void append(std::string& out, const T& v) const {
    static const std::vector<std::string> keys = key_prefixes(type, N);
    out.push_back('{');
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) out.push_back(',');
      out += keys[i];
      fields[i](out, v);
    }
    out.push_back('}');
  }
};

template <class T, class... F>
constexpr RecordWriter<T, sizeof...(F)> record(std::string_view type, F... fields) {
  return {type, {fields...}};
}

// One field of a record: the JSON of an expression over `v`.
#define FIELD(Type, expr) \
  +[](std::string& out, const Type& v) { JsonText<std::decay_t<decltype(expr)>>::append(out, expr); }

constexpr auto kAttachment = record<Attachment>(
    "Attachment", FIELD(Attachment, v.id), FIELD(Attachment, v.item_id), FIELD(Attachment, v.name),
    FIELD(Attachment, v.mime), FIELD(Attachment, v.size), FIELD(Attachment, v.preview_url),
    FIELD(Attachment, v.added_at));

constexpr auto kItem = record<Item>(
    "Item", FIELD(Item, v.id), FIELD(Item, v.project_id), FIELD(Item, v.kind), FIELD(Item, v.title),
    FIELD(Item, v.body), FIELD(Item, v.tag_ids), FIELD(Item, v.people_ids), FIELD(Item, v.attachments),
    FIELD(Item, v.time.at), FIELD(Item, v.time.duration), FIELD(Item, v.rrule), FIELD(Item, v.rrule_warning),
    FIELD(Item, v.reminder), FIELD(Item, v.status), FIELD(Item, v.starred), FIELD(Item, v.ord),
    FIELD(Item, v.created_at), FIELD(Item, v.updated_at), FIELD(Item, v.deleted_at),
    FIELD(Item, v.deleted_with_parent));

constexpr auto kProject = record<Project>(
    "Project", FIELD(Project, v.id), FIELD(Project, v.folder_id), FIELD(Project, v.name), FIELD(Project, v.status),
    FIELD(Project, v.effective_status), FIELD(Project, v.status_changed_at), FIELD(Project, v.ord),
    FIELD(Project, v.created_at), FIELD(Project, v.updated_at));

constexpr auto kFolder = record<Folder>(
    "Folder", FIELD(Folder, v.id), FIELD(Folder, v.name), FIELD(Folder, v.status),
    FIELD(Folder, v.status_changed_at), FIELD(Folder, v.collapsed), FIELD(Folder, v.ord),
    FIELD(Folder, v.created_at), FIELD(Folder, v.updated_at));

constexpr auto kTag = record<Tag>("Tag", FIELD(Tag, v.id), FIELD(Tag, v.name), FIELD(Tag, v.color));

constexpr auto kPerson = record<Person>("Person", FIELD(Person, v.id), FIELD(Person, v.name));

constexpr auto kObjectLink = record<ObjectLink>(
    "ObjectLink", FIELD(ObjectLink, v.id), FIELD(ObjectLink, v.from_kind), FIELD(ObjectLink, v.from_id),
    FIELD(ObjectLink, v.to_kind), FIELD(ObjectLink, v.to_id), FIELD(ObjectLink, v.kind),
    FIELD(ObjectLink, v.provenance), FIELD(ObjectLink, v.created_at));

constexpr auto kItemLinks =
    record<ItemLinks>("ItemLinks", FIELD(ItemLinks, v.outgoing), FIELD(ItemLinks, v.incoming));

constexpr auto kChange = record<Change>(
    "Change", FIELD(Change, v.id), FIELD(Change, v.target_kind), FIELD(Change, v.target_id), FIELD(Change, v.at),
    FIELD(Change, v.field), FIELD(Change, v.from), FIELD(Change, v.to));

constexpr auto kOccurrence = record<Occurrence>("Occurrence", FIELD(Occurrence, v.item), FIELD(Occurrence, v.at),
                                                FIELD(Occurrence, v.from_recurrence));

constexpr auto kTodayRow = record<TodayRow>("TodayRow", FIELD(TodayRow, v.item), FIELD(TodayRow, v.band),
                                            FIELD(TodayRow, v.from_recurrence));

constexpr auto kViewPref =
    record<ViewPref>("ViewPref", FIELD(ViewPref, v.scope), FIELD(ViewPref, v.sort), FIELD(ViewPref, v.group));

#undef FIELD

void append_word(std::string& out, std::string_view word) {
  out.push_back('"');
  out += word;
  out.push_back('"');
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) -> unsigned { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned b = at(i);
  if (in(b, 0xC2, 0xDF)) return in(at(i + 1), 0x80, 0xBF) ? 2 : 0;
  if (b == 0xE0) return in(at(i + 1), 0xA0, 0xBF) && in(at(i + 2), 0x80, 0xBF) ? 3 : 0;
  if (in(b, 0xE1, 0xEC) || in(b, 0xEE, 0xEF)) return in(at(i + 1), 0x80, 0xBF) && in(at(i + 2), 0x80, 0xBF) ? 3 : 0;
  if (b == 0xED) return in(at(i + 1), 0x80, 0x9F) && in(at(i + 2), 0x80, 0xBF) ? 3 : 0;
  if (b == 0xF0)
    return in(at(i + 1), 0x90, 0xBF) && in(at(i + 2), 0x80, 0xBF) && in(at(i + 3), 0x80, 0xBF) ? 4 : 0;
  if (in(b, 0xF1, 0xF3))
    return in(at(i + 1), 0x80, 0xBF) && in(at(i + 2), 0x80, 0xBF) && in(at(i + 3), 0x80, 0xBF) ? 4 : 0;
  if (b == 0xF4)
    return in(at(i + 1), 0x80, 0x8F) && in(at(i + 2), 0x80, 0xBF) && in(at(i + 3), 0x80, 0xBF) ? 4 : 0;
  return 0;
}

void append_json_string(std::string& out, std::string_view text, NonUtf8 non_utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence_length(text, i);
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
      continue;
    }
    out.append(text.substr(run, i - run));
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
  out.append(text.substr(run));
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

void JsonText<Attachment>::append(std::string& out, const Attachment& v) { kAttachment.append(out, v); }
void JsonText<Item>::append(std::string& out, const Item& v) { kItem.append(out, v); }
void JsonText<Project>::append(std::string& out, const Project& v) { kProject.append(out, v); }
void JsonText<Folder>::append(std::string& out, const Folder& v) { kFolder.append(out, v); }
void JsonText<Tag>::append(std::string& out, const Tag& v) { kTag.append(out, v); }
void JsonText<Person>::append(std::string& out, const Person& v) { kPerson.append(out, v); }
void JsonText<ObjectLink>::append(std::string& out, const ObjectLink& v) { kObjectLink.append(out, v); }
void JsonText<ItemLinks>::append(std::string& out, const ItemLinks& v) { kItemLinks.append(out, v); }
void JsonText<Change>::append(std::string& out, const Change& v) { kChange.append(out, v); }
void JsonText<Occurrence>::append(std::string& out, const Occurrence& v) { kOccurrence.append(out, v); }
void JsonText<TodayRow>::append(std::string& out, const TodayRow& v) { kTodayRow.append(out, v); }
void JsonText<ViewPref>::append(std::string& out, const ViewPref& v) { kViewPref.append(out, v); }

std::vector<WrittenRecord> written_records() {
  auto entry = [](const auto& writer) { return WrittenRecord{writer.type, std::size(writer.fields)}; };
  return {entry(kAttachment), entry(kItem),     entry(kProject),    entry(kFolder),
          entry(kTag),        entry(kPerson),   entry(kObjectLink), entry(kItemLinks),
          entry(kChange),     entry(kOccurrence), entry(kTodayRow), entry(kViewPref)};
}

}  // namespace tolvik::model
