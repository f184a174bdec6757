#include "commands/inputs.hpp"

#include <array>
#include <string_view>

#include "commands/input_fields.hpp"
#include "model/json_read.hpp"

namespace tolvik::commands {

namespace {

using input::Fields;
using model::desc::FieldDesc;
using model::desc::kBoolean;
using model::desc::kInteger;
using model::desc::kString;
using model::desc::named;

constexpr bool kMayBeLeftOut = true;

// The one field list of each input: the readers take their keys from it and
// the catalogue describes it. Field order is the array form's element order.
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

constexpr FieldDesc kItemPatchInputFields[] = {
    {"projectId", kString, kMayBeLeftOut, ""},
    {"title", kString, kMayBeLeftOut, ""},
    {"body", kString, kMayBeLeftOut, ""},
    {"at", kString, kMayBeLeftOut, ""},
    {"duration", kInteger, kMayBeLeftOut, ""},
    {"rrule", kString, kMayBeLeftOut, ""},
    {"reminder", named("Reminder"), kMayBeLeftOut, ""},
    {"status", named("ItemStatus"), kMayBeLeftOut, ""},
    {"starred", kBoolean, kMayBeLeftOut, ""},
};

template <std::size_t N>
constexpr std::array<std::string_view, N> keys_of(const FieldDesc (&fields)[N]) {
  std::array<std::string_view, N> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = fields[i].key;
  return keys;
}

constexpr auto kNewItemKeys = keys_of(kNewItemInputFields);
// An array must reach the title.
constexpr std::size_t kNewItemMinLength = 3;

constexpr auto kPatchKeys = keys_of(kItemPatchInputFields);

const auto read_text = [](const Json& v) { return input::text(v); };
const auto read_integer = [](const Json& v) { return model::read_int64(v); };
const auto read_reminder = [](const Json& v) { return model::read_reminder(v); };
const auto read_status = [](const Json& v) { return model::read_item_status(v); };
const auto read_flag = [](const Json& v) { return input::flag(v); };

// A field that must be given and may not be null.
template <class Read>
auto required(const Fields& fields, std::size_t i, Read read) -> decltype(read(std::declval<const Json&>())) {
  const Json* v = fields.get(i);
  if (!v) return std::unexpected("missing key `" + std::string(fields.key(i)) + "`");
  auto value = read(*v);
  if (!value) return std::unexpected(input::about(fields.key(i), value.error()));
  return value;
}

}  // namespace

Decoded<NewItemInput> read_new_item_input(const Json& value) {
  auto opened = Fields::open(value, kNewItemKeys, "NewItemInput", kNewItemMinLength);
  if (!opened) return std::unexpected(opened.error());
  const Fields& f = *opened;

  NewItemInput out;
  // The optional fields' malformed values are reported before a missing kind
  // or title; of those two, kind comes first.
  auto project_id = input::optional_value<std::string>(f, 0, read_text);
  if (!project_id) return std::unexpected(project_id.error());
  out.project_id = std::move(*project_id);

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

  auto kind = required(f, 1, [](const Json& v) { return model::read_item_kind(v); });
  if (!kind) return std::unexpected(kind.error());
  out.kind = *kind;
  auto title = required(f, 2, read_text);
  if (!title) return std::unexpected(title.error());
  out.title = std::move(*title);
  return out;
}

Decoded<ItemPatchInput> read_item_patch_input(const Json& value) {
  auto opened = Fields::open(value, kPatchKeys, "ItemPatchInput");
  if (!opened) return std::unexpected(opened.error());
  const Fields& f = *opened;

  ItemPatchInput out;
  auto project_id = input::patch_field<std::string>(f, 0, read_text);
  if (!project_id) return std::unexpected(project_id.error());
  out.project_id = std::move(*project_id);
  auto title = input::keep_or_set<std::string>(f, 1, read_text);
  if (!title) return std::unexpected(title.error());
  out.title = std::move(*title);
  auto body = input::keep_or_set<std::string>(f, 2, read_text);
  if (!body) return std::unexpected(body.error());
  out.body = std::move(*body);
  auto at = input::patch_field<std::string>(f, 3, read_text);
  if (!at) return std::unexpected(at.error());
  out.at = std::move(*at);
  auto duration = input::patch_field<std::int64_t>(f, 4, read_integer);
  if (!duration) return std::unexpected(duration.error());
  out.duration = *duration;
  auto rrule = input::patch_field<std::string>(f, 5, read_text);
  if (!rrule) return std::unexpected(rrule.error());
  out.rrule = std::move(*rrule);
  auto reminder = input::patch_field<model::Reminder>(f, 6, read_reminder);
  if (!reminder) return std::unexpected(reminder.error());
  out.reminder = *reminder;
  auto status = input::keep_or_set<model::ItemStatus>(f, 7, read_status);
  if (!status) return std::unexpected(status.error());
  out.status = *status;
  auto starred = input::keep_or_set<bool>(f, 8, read_flag);
  if (!starred) return std::unexpected(starred.error());
  out.starred = *starred;
  return out;
}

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
  return item::application::ItemPatch{
      .project = std::move(input.project_id),
      .title = std::move(input.title),
      .body = std::move(input.body),
      .at = std::move(input.at),
      .duration = input.duration,
      .rrule = std::move(input.rrule),
      .reminder = input.reminder,
      .status = input.status,
      .starred = input.starred,
  };
}

// ---- catalogue descriptions ----------------------------------------------------

namespace {

using model::desc::TypeDesc;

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
