/*
 * Decodes the two record inputs, NewItemInput and ItemPatchInput, from a JSON object or a
 * positional array. It turns them into the store's NewItem and the item layer's ItemPatch, and
 * supplies their catalogue descriptions. The new-record reader is written by hand, but its keys
 * and catalogue fields both come from kNewItemInputFields. The patch input is driven by
 * kPatchInput, a compile-time table pairing each key with an input member and a patch member. The
 * patch keys, catalogue fields, reader and conversion all walk that one table.
 */
#include "commands/inputs.hpp"

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/input_fields.hpp"
#include "model/record_fields.hpp"
#include "model/json_read.hpp"

namespace tolvik::commands {

namespace {

using input::Fields;
using model::desc::FieldDesc;
using model::desc::kInteger;
using model::desc::kString;
using model::desc::named;

constexpr bool kMayBeLeftOut = true;

// The new record input's one field list: its reader takes the keys from it and
// the catalogue describes it. Field order is the array form's element order.
// (Its reader checks the fields out of that order, so it is spelled by hand.)
constexpr FieldDesc kNewItemInputFields[] = {
    {"projectId", kString, kMayBeLeftOut, ""},
    {"kind", named("ItemKind"), false, ""},
    {"title", kString, false, ""},
    {"body", kString, kMayBeLeftOut, ""},
    {"at", kString, kMayBeLeftOut, ""},
    {"duration", kInteger, kMayBeLeftOut, ""},
    {"rrule", kString, kMayBeLeftOut, ""},
    {"reminder", named("Reminder"), kMayBeLeftOut, ""},
    {"ord", kInteger, kMayBeLeftOut, " Where it lands. Absent means the end of the list."},
};

// Copies each key in table order at compile time, so index 0 is projectId, 1 kind and 2 title, the
// indices read_new_item_input uses.
template <std::size_t N>
constexpr std::array<std::string_view, N> keys_of(const FieldDesc (&fields)[N]) {
  std::array<std::string_view, N> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = fields[i].key;
  return keys;
}

constexpr auto kNewItemKeys = keys_of(kNewItemInputFields);
// An array must reach the title.
constexpr std::size_t kNewItemMinLength = 3;

// Wrapped as lambdas so they can be passed as the Read callables that optional_value and required
// expect.
const auto read_text = [](const Json& v) { return input::text(v); };
const auto read_integer = [](const Json& v) { return model::read_int64(v); };
const auto read_reminder = [](const Json& v) { return model::read_reminder(v); };

// ---- the patch input's fields --------------------------------------------------

// One field of the patch input: its key, its member, and the member of the
// save's patch it becomes. Field order is the array form's element order.
template <class Get, class Patch>
struct PatchKey {
  std::string_view key;
  // Gives a reference to the ItemPatchInput member this key fills.
  Get get;
  // Gives a reference to the ItemPatch member that to_item_patch moves the value into.
  Patch patch;
};

// Expands to a generic lambda that returns a reference to member m of whatever it is given, so one
// spelling serves both the input and the patch.
#define TOLVIK_INPUT_MEMBER(m) [](auto& v) -> auto& { return v.m; }
// The key list and the reader both number the entries by walking this table, so an entry's place
// here is its array position.
constexpr auto kPatchInput = model::fields::table<ItemPatchInput>(
    "ItemPatchInput",
    PatchKey{"projectId", TOLVIK_INPUT_MEMBER(project_id), TOLVIK_INPUT_MEMBER(project)},
    PatchKey{"title", TOLVIK_INPUT_MEMBER(title), TOLVIK_INPUT_MEMBER(title)},
    PatchKey{"body", TOLVIK_INPUT_MEMBER(body), TOLVIK_INPUT_MEMBER(body)},
    PatchKey{"at", TOLVIK_INPUT_MEMBER(at), TOLVIK_INPUT_MEMBER(at)},
    PatchKey{"duration", TOLVIK_INPUT_MEMBER(duration), TOLVIK_INPUT_MEMBER(duration)},
    PatchKey{"rrule", TOLVIK_INPUT_MEMBER(rrule), TOLVIK_INPUT_MEMBER(rrule)},
    PatchKey{"reminder", TOLVIK_INPUT_MEMBER(reminder), TOLVIK_INPUT_MEMBER(reminder)},
    PatchKey{"status", TOLVIK_INPUT_MEMBER(status), TOLVIK_INPUT_MEMBER(status)},
    PatchKey{"starred", TOLVIK_INPUT_MEMBER(starred), TOLVIK_INPUT_MEMBER(starred)});
#undef TOLVIK_INPUT_MEMBER

using PatchInputTable = std::remove_cvref_t<decltype(kPatchInput)>;

// A field's value, read as its type asks.
template <class T>
auto read_as(const Json& v) {
  // Chosen at compile time from the member's inner type; a type outside these five stops the build
  // at the static_assert.
  if constexpr (std::is_same_v<T, std::string>) {
    return input::text(v);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return model::read_int64(v);
  } else if constexpr (std::is_same_v<T, model::Reminder>) {
    return model::read_reminder(v);
  } else if constexpr (std::is_same_v<T, model::ItemStatus>) {
    return model::read_item_status(v);
  } else {
    static_assert(std::is_same_v<T, bool>, "no reader for this field's type");
    return input::flag(v);
  }
}

// How a patch member is read: a field a record may lack keeps, clears or
// sets; one it always has keeps or sets.
template <class Member>
struct PatchRead;
// Value is the unwrapped type, used both to pick read_as and for the catalogue's wire type.
template <class T>
struct PatchRead<item::PatchField<T>> {
  using Value = T;
  static Decoded<item::PatchField<T>> read(const Fields& f, std::size_t i) {
    return input::patch_field<T>(f, i, [](const Json& v) { return read_as<T>(v); });
  }
};
// Null counts as left out, so a KeepOrSet field can never be cleared through the input.
template <class T>
struct PatchRead<item::KeepOrSet<T>> {
  using Value = T;
  static Decoded<item::KeepOrSet<T>> read(const Fields& f, std::size_t i) {
    return input::keep_or_set<T>(f, i, [](const Json& v) { return read_as<T>(v); });
  }
};

// The member type that ValueOf reports for a table entry; PatchRead is specialised on it.
template <class F>
using PatchMember = model::fields::ValueOf<ItemPatchInput, std::remove_cvref_t<F>>;

// Builds the catalogue's field list in table order: every field may be left out, and each is typed
// by Wire of its unwrapped value type.
constexpr auto kItemPatchInputFields = [] {
  std::array<FieldDesc, PatchInputTable::kSize> out{};
  std::size_t i = 0;
  kPatchInput.each([&](const auto& f) {
    using Value = typename PatchRead<PatchMember<decltype(f)>>::Value;
    out[i++] = FieldDesc{f.key, model::fields::Wire<Value>::type, kMayBeLeftOut, ""};
  });
  return out;
}();

// The keys in the same walk order, so position i here is the index PatchRead::read receives for
// that entry.
constexpr auto kPatchKeys = [] {
  std::array<std::string_view, PatchInputTable::kSize> keys{};
  std::size_t i = 0;
  kPatchInput.each([&](const auto& f) { keys[i++] = f.key; });
  return keys;
}();

// A field that must be given and may not be null.
template <class Read>
auto required(const Fields& fields, std::size_t i, Read read) -> decltype(read(std::declval<const Json&>())) {
  // Unlike optional_value, an absent key is an error. A JSON null is passed to the reader, so a
  // null title fails as "`title`: expected a string, got null".
  const Json* v = fields.get(i);
  if (!v) return std::unexpected("missing key `" + std::string(fields.key(i)) + "`");
  auto value = read(*v);
  if (!value) return std::unexpected(input::about(fields.key(i), value.error()));
  return value;
}

}  // namespace

Decoded<NewItemInput> read_new_item_input(const Json& value) {
  // An array of fewer than three elements is refused before any field is read.
  auto opened = Fields::open(value, kNewItemKeys, "NewItemInput", kNewItemMinLength);
  if (!opened) return std::unexpected(opened.error());
  const Fields& f = *opened;

  NewItemInput out;
  // The optional fields' malformed values are reported before a missing kind
  // or title; of those two, kind comes first.
  auto project_id = input::optional_value<std::string>(f, 0, read_text);
  if (!project_id) return std::unexpected(project_id.error());
  out.project_id = std::move(*project_id);

  // Read by hand rather than through optional_value: body may be left out, but a null goes to
  // input::text and is refused.
  const Json* body = f.get(3);
  if (body) {
    auto text = input::text(*body);
    if (!text) return std::unexpected(input::about(f.key(3), text.error()));
    out.body = std::move(*text);
  }
  auto at = input::optional_value<std::string>(f, 4, read_text);
  if (!at) return std::unexpected(at.error());
  out.at = std::move(*at);
  auto duration = input::optional_value<std::int64_t>(f, 5, read_integer);
  if (!duration) return std::unexpected(duration.error());
  out.duration = *duration;
  auto rrule = input::optional_value<std::string>(f, 6, read_text);
  if (!rrule) return std::unexpected(rrule.error());
  out.rrule = std::move(*rrule);
  auto reminder = input::optional_value<model::Reminder>(f, 7, read_reminder);
  if (!reminder) return std::unexpected(reminder.error());
  out.reminder = *reminder;
  auto ord = input::optional_value<std::int64_t>(f, 8, read_integer);
  if (!ord) return std::unexpected(ord.error());
  out.ord = *ord;

  // For example, {"title":"a"} fails with "missing key `kind`", because kind is checked before
  // title.
  auto kind = required(f, 1, [](const Json& v) { return model::read_item_kind(v); });
  if (!kind) return std::unexpected(kind.error());
  out.kind = *kind;
  auto title = required(f, 2, read_text);
  if (!title) return std::unexpected(title.error());
  out.title = std::move(*title);
  return out;
}

Decoded<ItemPatchInput> read_item_patch_input(const Json& value) {
  // No minimum length: an empty object or array gives a patch that keeps every field.
  auto opened = Fields::open(value, kPatchKeys, "ItemPatchInput");
  if (!opened) return std::unexpected(opened.error());
  const Fields& f = *opened;

  ItemPatchInput out;
  std::string failure;
  // One counter shared by the expanded lambdas. The fold over && runs them left to right and stops
  // at the first failure, so i matches each entry's position and only the first bad field is
  // reported.
  std::size_t i = 0;
  const bool read = std::apply(
      [&](const auto&... field) {
        return (
            [&] {
              auto v = PatchRead<PatchMember<decltype(field)>>::read(f, i++);
              if (!v) {
                failure = std::move(v.error());
                return false;
              }
              // get returns a reference into out, so the decoded member is moved straight into
              // place.
              field.get(out) = std::move(*v);
              return true;
            }() &&
            ...);
      },
      kPatchInput.fields);
  if (!read) return std::unexpected(std::move(failure));
  return out;
}

// A body left out becomes an empty string in NewItem; the other optional fields pass through as
// they are.
store::write::NewItem to_new_item(NewItemInput input) {
  return store::write::NewItem{
      .project_id = std::move(input.project_id),
      .kind = input.kind,
      .title = std::move(input.title),
      .body = input.body ? std::move(*input.body) : std::string(),
      .at = std::move(input.at),
      .duration = input.duration,
      .rrule = std::move(input.rrule),
      .reminder = input.reminder,
      .ord = input.ord,
  };
}

item::application::ItemPatch to_item_patch(ItemPatchInput input) {
  item::application::ItemPatch patch;
  // Moves each input member into the patch member its entry names. The input is taken by value, so
  // the moves empty only this local copy.
  kPatchInput.each([&](const auto& f) { f.patch(patch) = std::move(f.get(input)); });
  return patch;
}

// ---- catalogue descriptions ----------------------------------------------------

namespace {

using model::desc::TypeDesc;

// NewItemInput comes first. Both entries point at the field lists defined above, so the catalogue
// lists the same keys the readers look up.
constexpr TypeDesc kInputTypes[] = {
    {"NewItemInput",
     " What a new record needs.\n"
     "\n"
     " Bundled into one argument rather than a row of parameters: a call with ten\n"
     " positional arguments is one transposition away from filing a record under\n"
     " the wrong project, and nothing would catch it.",
     TypeDesc::Shape::Record,
     kNewItemInputFields,
     {},
     {}},
    {"ItemPatchInput",
     " The fields of a record that a save can change.\n"
     "\n"
     " Leave a key out to mean \"don't touch it\". Send it as `null` to clear it.\n"
     " Both are meaningful, which is why the nullable fields are wrapped twice.",
     TypeDesc::Shape::Record,
     kItemPatchInputFields,
     {},
     {}},
};

}  // namespace

std::span<const model::desc::TypeDesc> input_types() { return kInputTypes; }

}  // namespace tolvik::commands
