// The structured inputs of the record commands: what a new record needs
// (`create_item`'s `item`) and the fields a save can change (the `patch` of
// `save_item`'s `saveInput`). Each is read from a JSON object by key, or from
// a JSON array of its fields in declaration order.
//
// The readers check forms only: types, integer range, enumeration words.
// What the values must satisfy (time rules, project existence, kind rules)
// is the store's to check.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "commands/codec.hpp"
#include "item/application.hpp"
#include "item/patch.hpp"
#include "model/descriptions.hpp"
#include "model/enums.hpp"
#include "model/reminder_rule.hpp"
#include "store/write/items.hpp"

namespace tolvik::commands {

struct NewItemInput {
  std::optional<std::string> project_id{};  // none = the inbox
  model::ItemKind kind = model::ItemKind::Todo;
  std::string title{};
  std::optional<std::string> body{};  // left out = the empty text; null is refused
  std::optional<std::string> at{};
  std::optional<std::int64_t> duration{};  // minutes
  std::optional<std::string> rrule{};
  std::optional<model::Reminder> reminder{};
  std::optional<std::int64_t> ord{};  // none = the end of the list

  bool operator==(const NewItemInput&) const = default;
};

// A missing key keeps a field. For the fields a record may lack, null clears;
// for those it always has, null keeps as well.
struct ItemPatchInput {
  item::PatchField<std::string> project_id{};
  item::KeepOrSet<std::string> title{};
  item::KeepOrSet<std::string> body{};
  item::PatchField<std::string> at{};
  item::PatchField<std::int64_t> duration{};
  item::PatchField<std::string> rrule{};
  item::PatchField<model::Reminder> reminder{};
  item::KeepOrSet<model::ItemStatus> status{};
  item::KeepOrSet<bool> starred{};

  bool operator==(const ItemPatchInput&) const = default;
};

// The value, or the complaint that follows the bridge's "invalid args" prefix.
Decoded<NewItemInput> read_new_item_input(const Json& value);
Decoded<ItemPatchInput> read_item_patch_input(const Json& value);

// Field by field; a body left out becomes the empty text.
store::write::NewItem to_new_item(NewItemInput input);
// Field by field, each keep, clear or set as given.
item::application::ItemPatch to_item_patch(ItemPatchInput input);

// Catalogue descriptions: NewItemInput, then ItemPatchInput. A field that may
// be left out is marked optional.
std::span<const model::desc::TypeDesc> input_types();

template <>
struct ArgCodec<NewItemInput> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<NewItemInput> read(const Json& v) { return read_new_item_input(v); }
  static TypeRef type() { return TypeRef::named("NewItemInput"); }
};

}  // namespace tolvik::commands
