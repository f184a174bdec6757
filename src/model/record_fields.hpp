// One field table per record type: each field once, in wire order, with its
// JSON key, the member it is kept in, the stored column it is read from and
// its catalogue doc text. The description (descriptions.hpp), the JSON
// writer (json_text.hpp) and the store's row readers all walk these tables,
// so a new field is one member of the record and one line here. A field's
// catalogue type and its optionality follow from the member's C++ type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/descriptions.hpp"
#include "model/enums.hpp"
#include "model/records.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model::fields {

// One field. `get(record)` is a reference to the member, const or not as the
// record is. `column` is where the record's row keeps it: empty when the row
// does not (derived or gathered from other tables), two names joined by ", "
// for a reminder (its rule, then its value).
template <class Get>
struct Field {
  // The JSON key written for this field, and the name the catalogue description gives it.
  std::string_view key;
  // Usually a TOLVIK_MEMBER lambda. Because it takes auto&, one lambda serves both const and
  // mutable records. Its deduced reference return type is what ValueOf reads the member's type
  // from.
  Get get;
  // Only non-empty columns enter kColumns. A reminder's two names are copied whole, so they count
  // as two columns in that list.
  std::string_view column;
  // Copied unchanged into the field's FieldDesc. An empty string means the field has no doc text.
  std::string_view doc;
};

// Record is carried only as record_type, so the fields themselves never name it. Each F is a
// distinct Field<lambda> type, because every lambda has its own type, so the fields can only be
// held in a tuple.
template <class Record, class... F>
struct Table {
  // The record type's name as handed to table(), for example "Item".
  std::string_view type;
  std::tuple<F...> fields;

  using record_type = Record;
  // The number of fields. It sizes the array built by kDescriptions.
  static constexpr std::size_t kSize = sizeof...(F);

  // Calls f(field) for each field in order.
  template <class Fn>
  constexpr void each(Fn&& f) const {
    // std::apply unpacks the tuple, and the comma fold calls f strictly left to right, which is
    // declaration order. It is constexpr so that kDescriptions and kColumnChars can walk a table
    // during constant evaluation.
    std::apply([&](const auto&... field) { (f(field), ...); }, fields);
  }
};

// Record must be named explicitly and the field types are deduced, as in table<Item>("Item",
// Field{...}, ...).
template <class Record, class... F>
constexpr Table<Record, F...> table(std::string_view type, F... fields) {
  // Braced initialisation builds the tuple from the field arguments in the order they were passed.
  return {type, {fields...}};
}

// The type of a field's member in a record of type Record.
template <class Record, class F>
using ValueOf = std::remove_cvref_t<decltype(std::declval<const F&>().get(std::declval<Record&>()))>;

// The member `m` of the record, as a field's `get`.
#define TOLVIK_MEMBER(m) [](auto& v) -> auto& { return v.m; }

// ---- catalogue types from member types -----------------------------------------

template <class T>
struct Wire;
// The primary Wire template is only declared. A member type with no specialisation therefore stops
// kDescriptions from compiling rather than producing a wrong type.
template <>
struct Wire<std::string> {
  static constexpr desc::TypeExpr type = desc::kString;
};
template <>
struct Wire<std::int64_t> {
  static constexpr desc::TypeExpr type = desc::kInteger;
};
template <>
struct Wire<bool> {
  static constexpr desc::TypeExpr type = desc::kBoolean;
};
template <class T>
struct Wire<std::vector<T>> {
  // Built recursively from the element type, so a vector<string> becomes list_of(kString) and a
  // vector<Attachment> becomes list_of(named("Attachment")).
  static constexpr desc::TypeExpr type = desc::list_of(Wire<T>::type);
};
// Optional members are written as null when absent; the type is the inner one.
template <class T>
struct Wire<std::optional<T>> {
  // Optionality is not lost here. kDescriptions records it separately through kIsOptional, so an
  // optional<string> gives kString with the optional flag set.
  static constexpr desc::TypeExpr type = Wire<T>::type;
};

// #T stringises the macro argument, so the catalogue name is exactly the C++ type name as written
// here.
#define TOLVIK_WIRE_NAMED(T)                                      \
  template <>                                                     \
  struct Wire<T> {                                                \
    static constexpr desc::TypeExpr type = desc::named(#T);       \
  }
TOLVIK_WIRE_NAMED(ItemKind);
TOLVIK_WIRE_NAMED(ItemStatus);
TOLVIK_WIRE_NAMED(ContainerStatus);
TOLVIK_WIRE_NAMED(TagColor);
TOLVIK_WIRE_NAMED(LinkProvenance);
TOLVIK_WIRE_NAMED(TodayBand);
TOLVIK_WIRE_NAMED(Reminder);
TOLVIK_WIRE_NAMED(Attachment);
TOLVIK_WIRE_NAMED(ObjectLink);
// Only types that appear as members in a table are named: Item through Occurrence and TodayRow,
// ObjectLink through ItemLinks, and Attachment and Reminder through Item.
TOLVIK_WIRE_NAMED(Item);
#undef TOLVIK_WIRE_NAMED

template <class T>
inline constexpr bool kIsOptional = false;
// This matches only an outer std::optional. A vector of optionals would still count as not
// optional.
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// The table's fields as the catalogue describes them.
template <const auto& T>
inline constexpr auto kDescriptions = [] {
  using Record = typename std::remove_cvref_t<decltype(T)>::record_type;
  // The array is value-initialised so every element is defined in constant evaluation. It is then
  // filled in field order.
  std::array<desc::FieldDesc, std::remove_cvref_t<decltype(T)>::kSize> out{};
  std::size_t i = 0;
  // ValueOf finds each member's type by calling get on a declval Record& in an unevaluated
  // context, so no record is ever built.
  T.each([&](const auto& f) {
    using V = ValueOf<Record, std::remove_cvref_t<decltype(f)>>;
    // For example, Item's projectId, an optional<string>, becomes {"projectId", kString, true, its
    // inbox doc}.
    out[i++] = desc::FieldDesc{f.key, Wire<V>::type, kIsOptional<V>, f.doc};
  });
  // The lambda is invoked immediately to initialise a constexpr variable. The whole description is
  // therefore fixed at compile time, and any mistake in a table fails the build.
  return out;
}();

// The stored columns of the table's fields, in order, joined by ", ".
template <const auto& T>
inline constexpr auto kColumnChars = [] {
  // The length is worked out first, in its own constexpr lambda, because std::array needs a
  // constant size. For kTag it is 2 + 2 + 4 + 2 + 5 = 15, the length of "id, name, color".
  constexpr std::size_t length = [] {
    std::size_t n = 0;
    T.each([&](const auto& f) {
      // Fields with no column are skipped entirely and add neither a name nor a separator.
      if (f.column.empty()) return;
      // The two characters of ", " are counted only before the second and later names.
      if (n > 0) n += 2;
      n += f.column.size();
    });
    return n;
  }();
  // There is no terminating NUL. kColumns views the characters with an explicit size.
  std::array<char, length> out{};
  std::size_t n = 0;
  T.each([&](const auto& f) {
    if (f.column.empty()) return;
    if (n > 0) {
      out[n++] = ',';
      out[n++] = ' ';
    }
    // The column is copied character by character, which stays within what constant evaluation
    // allows.
    for (char c : f.column) out[n++] = c;
  });
  return out;
}();
// The view points into a constexpr variable with static storage, so it stays valid for the whole
// program. kColumns<kAttachment> is "id, item_id, name, mime, size, added_at", with previewUrl
// left out.
template <const auto& T>
inline constexpr std::string_view kColumns{kColumnChars<T>.data(), kColumnChars<T>.size()};

// ---- the tables ------------------------------------------------------------------

inline constexpr auto kAttachment = table<Attachment>(
    "Attachment",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"itemId", TOLVIK_MEMBER(item_id), "item_id", ""},
    Field{"name", TOLVIK_MEMBER(name), "name", " The original filename, which is what the person recognises it by."},
    Field{"mime", TOLVIK_MEMBER(mime), "mime", ""},
    Field{"size", TOLVIK_MEMBER(size), "size", ""},
    Field{"previewUrl", TOLVIK_MEMBER(preview_url), "",
          " A `data:` URL for images, so the card can show a thumbnail directly.\n"
          " `None` for everything else. Deliberately not a file path: the frontend\n"
          " cannot render one."},
    Field{"addedAt", TOLVIK_MEMBER(added_at), "added_at", ""});

// Because "at" and "duration" reach through TOLVIK_MEMBER(time.at) and
// TOLVIK_MEMBER(time.duration), ItemTime has no field table and its members sit flat among the
// Item's. tagIds, peopleIds, attachments and rruleWarning have no column, so they are absent from
// kColumns<kItem>.
inline constexpr auto kItem = table<Item>(
    "Item",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"projectId", TOLVIK_MEMBER(project_id), "project_id",
          " `None` means the inbox, which is a normal place for a record to live\n"
          " rather than a mistake to be corrected."},
    Field{"kind", TOLVIK_MEMBER(kind), "kind", ""},
    Field{"title", TOLVIK_MEMBER(title), "title", ""},
    Field{"body", TOLVIK_MEMBER(body), "body",
          " Markdown, exactly as written. Stored and returned untouched — never\n"
          " parsed and re-serialised, because three different readers want the same\n"
          " string: the person, the search index, and the model."},
    Field{"tagIds", TOLVIK_MEMBER(tag_ids), "", ""},
    Field{"peopleIds", TOLVIK_MEMBER(people_ids), "", ""},
    Field{"attachments", TOLVIK_MEMBER(attachments), "", ""},
    Field{"at", TOLVIK_MEMBER(time.at), "at", ""},
    Field{"duration", TOLVIK_MEMBER(time.duration), "duration", ""},
    Field{"rrule", TOLVIK_MEMBER(rrule), "rrule",
          " An RFC 5545 rule. Kept verbatim even when we only partly understand it —\n"
          " see `rrule_warning`."},
    Field{"rruleWarning", TOLVIK_MEMBER(rrule_warning), "",
          " Set when the rule was more than we could read and we fell back to\n"
          " treating the record as a one-off. The frontend has to show this. What it\n"
          " must never do is write the simplified rule back and erase what the\n"
          " person set."},
    Field{"reminder", TOLVIK_MEMBER(reminder), "reminder_rule, reminder_value", ""},
    Field{"status", TOLVIK_MEMBER(status), "status", ""},
    Field{"starred", TOLVIK_MEMBER(starred), "starred", ""},
    Field{"ord", TOLVIK_MEMBER(ord), "ord", ""},
    Field{"createdAt", TOLVIK_MEMBER(created_at), "created_at", ""},
    Field{"updatedAt", TOLVIK_MEMBER(updated_at), "updated_at", ""},
    Field{"deletedAt", TOLVIK_MEMBER(deleted_at), "deleted_at", ""},
    Field{"deletedWithParent", TOLVIK_MEMBER(deleted_with_parent), "deleted_with_parent",
          " True when this went to the bin because its project did. The bin lists\n"
          " only rows where this is false, so deleting a project shows up as one\n"
          " line rather than forty."});

// effectiveStatus has an empty column, so it is absent from kColumns<kProject> while still
// appearing in the JSON and the description.
inline constexpr auto kProject = table<Project>(
    "Project",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"folderId", TOLVIK_MEMBER(folder_id), "folder_id",
          " `None` = sits at the top level rather than inside a folder."},
    Field{"name", TOLVIK_MEMBER(name), "name", ""},
    Field{"status", TOLVIK_MEMBER(status), "status", " What this project itself was set to."},
    Field{"effectiveStatus", TOLVIK_MEMBER(effective_status), "",
          " What it counts as once its folder is taken into account: archiving a\n"
          " folder archives what is inside it.\n"
          "\n"
          " Derived on read and never stored. Storing it would overwrite the fact\n"
          " that a project was already archived on its own, and un-archiving the\n"
          " folder would then drag it back into view with everything else.\n"
          "\n"
          " It is computed here rather than left to each caller because the callers\n"
          " are not only the frontend. An agent handed a raw `status` would have to\n"
          " join the folder table and apply the rule itself — which means putting a\n"
          " business rule in a prompt, where it will eventually be got wrong."},
    Field{"statusChangedAt", TOLVIK_MEMBER(status_changed_at), "status_changed_at", ""},
    Field{"ord", TOLVIK_MEMBER(ord), "ord", ""},
    Field{"createdAt", TOLVIK_MEMBER(created_at), "created_at", ""},
    Field{"updatedAt", TOLVIK_MEMBER(updated_at), "updated_at", ""});

// Every field here has a column, so kColumns<kFolder> lists all eight in table order.
inline constexpr auto kFolder = table<Folder>(
    "Folder",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"name", TOLVIK_MEMBER(name), "name", ""},
    Field{"status", TOLVIK_MEMBER(status), "status", ""},
    Field{"statusChangedAt", TOLVIK_MEMBER(status_changed_at), "status_changed_at", ""},
    Field{"collapsed", TOLVIK_MEMBER(collapsed), "collapsed",
          " Folded shut in the sidebar. Remembered, so it is still folded next time."},
    Field{"ord", TOLVIK_MEMBER(ord), "ord",
          " Folders and folder-less projects share one axis in the sidebar, which is\n"
          " why the id prefix has to be enough to tell them apart."},
    Field{"createdAt", TOLVIK_MEMBER(created_at), "created_at", ""},
    Field{"updatedAt", TOLVIK_MEMBER(updated_at), "updated_at", ""});

// kColumns<kTag> is "id, name, color". color's catalogue type is named("TagColor").
inline constexpr auto kTag = table<Tag>(
    "Tag",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"name", TOLVIK_MEMBER(name), "name", ""},
    Field{"color", TOLVIK_MEMBER(color), "color", ""});

// kColumns<kPerson> is "id, name".
inline constexpr auto kPerson = table<Person>(
    "Person",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"name", TOLVIK_MEMBER(name), "name", ""});

// provenance is the only field with a named catalogue type. The rest are strings.
inline constexpr auto kObjectLink = table<ObjectLink>(
    "ObjectLink",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"fromKind", TOLVIK_MEMBER(from_kind), "from_kind", ""},
    Field{"fromId", TOLVIK_MEMBER(from_id), "from_id", ""},
    Field{"toKind", TOLVIK_MEMBER(to_kind), "to_kind", ""},
    Field{"toId", TOLVIK_MEMBER(to_id), "to_id", ""},
    Field{"kind", TOLVIK_MEMBER(kind), "kind", ""},
    Field{"provenance", TOLVIK_MEMBER(provenance), "provenance", ""},
    Field{"createdAt", TOLVIK_MEMBER(created_at), "created_at", ""});

// Neither field has a column, so kColumns<kItemLinks> is empty and its character array has size 0.
inline constexpr auto kItemLinks = table<ItemLinks>(
    "ItemLinks",
    Field{"outgoing", TOLVIK_MEMBER(outgoing), "", " Records this one mentions."},
    Field{"incoming", TOLVIK_MEMBER(incoming), "", " Records that mention this one."});

// from and to are the only fields whose key and column differ: "from" is read from from_value and
// "to" from to_value.
inline constexpr auto kChange = table<Change>(
    "Change",
    Field{"id", TOLVIK_MEMBER(id), "id", ""},
    Field{"targetKind", TOLVIK_MEMBER(target_kind), "target_kind", ""},
    Field{"targetId", TOLVIK_MEMBER(target_id), "target_id", ""},
    Field{"at", TOLVIK_MEMBER(at), "at", ""},
    Field{"field", TOLVIK_MEMBER(field), "field", ""},
    Field{"from", TOLVIK_MEMBER(from), "from_value",
          " Text, always, because these are only ever displayed. A date change reads\n"
          " as \"2026-08-01 → 2026-08-08\". `None` means the field had no value, or\n"
          " was cleared.\n"
          "\n"
          " The database columns are `from_value`/`to_value` — `from` is a SQL\n"
          " keyword — and the names are put back here, at the boundary."},
    Field{"to", TOLVIK_MEMBER(to), "to_value", ""});

// No field has a column, so kColumns<kOccurrence> is empty. The item field is described as
// named("Item").
inline constexpr auto kOccurrence = table<Occurrence>(
    "Occurrence",
    Field{"item", TOLVIK_MEMBER(item), "", ""},
    Field{"at", TOLVIK_MEMBER(at), "",
          " When this particular appearance sits. For a non-repeating record this is\n"
          " just the record's own `at`."},
    Field{"fromRecurrence", TOLVIK_MEMBER(from_recurrence), "", ""});

// All three fields lack a column. band is described as named("TodayBand").
inline constexpr auto kTodayRow = table<TodayRow>(
    "TodayRow",
    Field{"item", TOLVIK_MEMBER(item), "", ""},
    Field{"band", TOLVIK_MEMBER(band), "", ""},
    Field{"fromRecurrence", TOLVIK_MEMBER(from_recurrence), "",
          " True when it is here because a repeating rule put it here, rather than\n"
          " because of its own date."});

// "group" is an SQL keyword, hence the quotes.
inline constexpr auto kViewPref = table<ViewPref>(
    "ViewPref",
    Field{"scope", TOLVIK_MEMBER(scope), "scope", ""},
    Field{"sort", TOLVIK_MEMBER(sort), "sort", ""},
    Field{"group", TOLVIK_MEMBER(group), "\"group\"", ""});

#undef TOLVIK_MEMBER

}  // namespace tolvik::model::fields
