/*
 * Decodes a save from the page's JSON into SaveItemInput, turns that into the save flow's
 * ItemSave, and runs save_item on the database connection. Decoding reads the four parts in a
 * fixed order and stops at the first part that fails, passing its message on unchanged. The
 * command keeps the connection guard alive across the store call and turns any store error into an
 * AppError. The file also supplies the catalogue's record description of the input type.
 */
#include "commands/save_item.hpp"

#include <array>
#include <string_view>

#include "commands/input_fields.hpp"
#include "commands/store_error.hpp"
#include "db/state.hpp"

namespace tolvik::commands {

namespace {

using input::Fields;

// The indices 0 to 3 passed to optional_value below point into this array, so its order must stay
// in step with those calls and with kSaveItemInputFields.
constexpr std::array<std::string_view, 4> kSaveKeys = {"patch", "tagIds", "peopleIds", "deleted"};

}  // namespace

Decoded<SaveItemInput> read_save_item_input(const Json& value) {
  auto opened = Fields::open(value, kSaveKeys, "SaveItemInput");
  if (!opened) return std::unexpected(opened.error());
  const Fields& f = *opened;

  SaveItemInput out;
  auto patch = input::optional_value<ItemPatchInput>(
      f, 0, [](const Json& v) { return read_item_patch_input(v); });
  if (!patch) return std::unexpected(patch.error());
  out.patch = std::move(*patch);
  auto tag_ids = input::optional_value<std::vector<std::string>>(
      f, 1, [](const Json& v) { return input::text_list(v); });
  if (!tag_ids) return std::unexpected(tag_ids.error());
  out.tag_ids = std::move(*tag_ids);
  auto people_ids = input::optional_value<std::vector<std::string>>(
      f, 2, [](const Json& v) { return input::text_list(v); });
  if (!people_ids) return std::unexpected(people_ids.error());
  out.people_ids = std::move(*people_ids);
  auto deleted =
      input::optional_value<bool>(f, 3, [](const Json& v) { return input::flag(v); });
  if (!deleted) return std::unexpected(deleted.error());
  out.deleted = *deleted;
  return out;
}

item::application::ItemSave to_item_save(SaveItemInput input) {
  item::application::ItemSave save;
  // A missing patch leaves save.patch at its default. The tag, people and bin parts keep their
  // optional state, so a part that was left out stays distinct from an empty list.
  if (input.patch) save.patch = to_item_patch(std::move(*input.patch));
  save.tag_ids = std::move(input.tag_ids);
  save.people_ids = std::move(input.people_ids);
  save.deleted = input.deleted;
  return save;
}

CommandResult<void> save_item(Managed& managed, std::string id, SaveItemInput save_input,
                                        std::string now) {
  const item::application::ItemSave save = to_item_save(std::move(save_input));
  // conn lives until the function returns, so the connection is held for the whole save.
  auto conn = managed.db->conn();
  auto saved = item::application::save_item(conn.get(), id, save, now);
  if (!saved) return std::unexpected(to_app_error(std::move(saved.error())));
  return {};
}

// ---- catalogue description ---------------------------------------------------------

namespace {

using model::desc::FieldDesc;
using model::desc::TypeDesc;

constexpr bool kMayBeLeftOut = true;

constexpr FieldDesc kSaveItemInputFields[] = {
    {"patch", model::desc::named("ItemPatchInput"), kMayBeLeftOut, ""},
    {"tagIds", model::desc::list_of(model::desc::kString), kMayBeLeftOut, ""},
    {"peopleIds", model::desc::list_of(model::desc::kString), kMayBeLeftOut, ""},
    {"deleted", model::desc::kBoolean, kMayBeLeftOut, ""},
};

constexpr TypeDesc kTypes[] = {
    {"SaveItemInput",
     " One save as the frontend sends it. Every part is optional: what is left\n"
     " out is left alone.",
     TypeDesc::Shape::Record,
     kSaveItemInputFields,
     {},
     {}},
};

}  // namespace

std::span<const model::desc::TypeDesc> save_input_types() { return kTypes; }

}  // namespace tolvik::commands
