// One save of a record as the page sends it, and the `save_item` command
// that hands it to the save flow.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/codec.hpp"
#include "commands/inputs.hpp"
#include "commands/registry.hpp"
#include "item/application.hpp"
#include "model/descriptions.hpp"

namespace tolvik::commands {

// Every part is optional: what is left out (or null) is left alone.
struct SaveItemInput {
  std::optional<ItemPatchInput> patch{};       // none = no field changes
  std::optional<std::vector<std::string>> tag_ids{};     // the complete new tag list; [] removes all
  std::optional<std::vector<std::string>> people_ids{};  // the complete new people list; [] removes all
  std::optional<bool> deleted{};                         // true = to the bin, false = out of it

  bool operator==(const SaveItemInput&) const = default;
};

// From a JSON object, or an array of at most four elements in field order.
Decoded<SaveItemInput> read_save_item_input(const Json& value);

// A patch left out becomes the empty patch; the rest is passed on as given.
item::application::ItemSave to_item_save(SaveItemInput input);

// Catalogue description of SaveItemInput.
std::span<const model::desc::TypeDesc> save_input_types();

// Saves fields, tags, people and bin state of record `id` in one commit.
CommandResult<void> save_item(Managed& managed, std::string id, SaveItemInput save_input,
                                        std::string now);

template <>
struct ArgCodec<SaveItemInput> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<SaveItemInput> read(const Json& v) { return read_save_item_input(v); }
  static TypeRef type() { return TypeRef::named("SaveItemInput"); }
};

}  // namespace tolvik::commands
