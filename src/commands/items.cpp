#include <span>

#include "attachment/previews.hpp"
#include "attachment/storage.hpp"
#include "commands/records.hpp"
#include "commands/store_call.hpp"
#include "store/read.hpp"
#include "store/write/items.hpp"

namespace tolvik::commands {

namespace {

// Previews are read and scaled after the connection is released, so a slow
// image file never holds up another command.
CommandResult<std::vector<model::Item>> with_previews(Managed& managed,
                                                      CommandResult<std::vector<model::Item>> items) {
  if (items) attachment::attach_previews(*managed.db, managed.data_dir->path, *items);
  return items;
}

}  // namespace

CommandResult<std::vector<model::Item>> list_items(Managed& managed, std::optional<std::string> project_id) {
  auto items = with_connection(managed, [&](auto& conn) {
    return store::read::list_items(conn, project_id ? std::optional<std::string_view>(*project_id) : std::nullopt);
  });
  return with_previews(managed, std::move(items));
}

// Written as text while the rows are read; the few records with images are
// kept back and written once their previews are there.
CommandResult<JsonTextOf<std::vector<model::Item>>> list_all_items(Managed& managed) {
  auto text = with_connection(managed, [](auto& conn) {
    return store::read::all_items_text(conn, [](const model::Item& item) { return attachment::has_images(item); });
  });
  if (!text) return std::unexpected(std::move(text.error()));
  if (!text->held.empty()) attachment::attach_previews(*managed.db, managed.data_dir->path, text->held);
  store::read::write_held(*text);
  return JsonTextOf<std::vector<model::Item>>{std::move(text->json)};
}

CommandResult<model::Item> get_item(Managed& managed, std::string id) {
  auto item = with_connection(managed, [&](auto& conn) { return store::read::get_item(conn, id); });
  if (!item) return item;
  attachment::attach_previews(*managed.db, managed.data_dir->path, std::span<model::Item>(&*item, 1));
  return item;
}

CommandResult<std::vector<model::TodayRow>> list_today(Managed& managed, std::string today) {
  return with_connection(managed, [&](auto& conn) { return store::read::list_today(conn, today); });
}

CommandResult<std::vector<model::Occurrence>> list_calendar(Managed& managed, std::string from, std::string to) {
  return with_connection(managed, [&](auto& conn) { return store::read::list_calendar(conn, from, to); });
}

CommandResult<std::vector<model::Item>> list_trash(Managed& managed) {
  return with_connection(managed, [](auto& conn) { return store::read::list_trash(conn); });
}

CommandResult<std::string> create_item(Managed& managed, NewItemInput item, std::string now) {
  const store::write::NewItem new_item = to_new_item(std::move(item));
  return with_connection(managed, [&](auto& conn) { return store::write::create_item(conn, new_item, now); });
}

CommandResult<void> purge_item(Managed& managed, std::string id, std::string now) {
  // The files go while the connection is still held, right after the purge
  // committed; one that cannot be deleted stays listed for the next start.
  return with_connection(managed, [&](auto& conn) -> store::StoreResult<void> {
    auto rel_paths = store::write::purge_item(conn, id, now);
    if (!rel_paths) return std::unexpected(std::move(rel_paths.error()));
    return attachment::storage::discard_all(conn, managed.data_dir->path, *rel_paths);
  });
}

CommandResult<void> reorder_items(Managed& managed, std::vector<std::string> ordered_ids) {
  return with_connection(managed, [&](auto& conn) { return store::write::reorder_items(conn, ordered_ids); });
}

}  // namespace tolvik::commands
