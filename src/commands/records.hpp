// The record, project, folder, tag, person, link, history and view commands.
// Each takes the connection, makes one store call with its arguments
// unchanged, and answers the result or the store's error as an AppError. The
// arguments arrive decoded; none of these checks them further.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/inputs.hpp"
#include "commands/managed.hpp"
#include "commands/registry.hpp"
#include "model/records.hpp"

namespace tolvik::commands {

// ---- records -------------------------------------------------------------------
// The three listings that carry image previews build them after the
// connection is released.

// The inbox when `project_id` is none.
CommandResult<std::vector<model::Item>> list_items(Managed& managed, std::optional<std::string> project_id);
// Answered as text written while the rows are read.
CommandResult<JsonTextOf<std::vector<model::Item>>> list_all_items(Managed& managed);
// Binned records too.
CommandResult<model::Item> get_item(Managed& managed, std::string id);
CommandResult<std::vector<model::TodayRow>> list_today(Managed& managed, std::string today);
CommandResult<std::vector<model::Occurrence>> list_calendar(Managed& managed, std::string from, std::string to);
// Without previews.
CommandResult<std::vector<model::Item>> list_trash(Managed& managed);
// The new "itm_" id.
CommandResult<std::string> create_item(Managed& managed, NewItemInput item, std::string now);
// Deletes the record's attachment files while the connection is still held.
CommandResult<void> purge_item(Managed& managed, std::string id, std::string now);
CommandResult<void> reorder_items(Managed& managed, std::vector<std::string> ordered_ids);

// ---- projects and folders ------------------------------------------------------

// Folders, then projects.
CommandResult<std::pair<std::vector<model::Folder>, std::vector<model::Project>>> list_sidebar(Managed& managed);
// The new "prj_" id; top level when `folder_id` is none.
CommandResult<std::string> create_project(Managed& managed, std::string name, std::optional<std::string> folder_id,
                                          std::string now);
// The new "fld_" id.
CommandResult<std::string> create_folder(Managed& managed, std::string name, std::string now);
CommandResult<void> set_project_status(Managed& managed, std::string id, model::ContainerStatus status,
                                       std::string now);
CommandResult<void> set_folder_status(Managed& managed, std::string id, model::ContainerStatus status,
                                      std::string now);
// An unknown id changes nothing and is no error.
CommandResult<void> set_folder_collapsed(Managed& managed, std::string id, bool collapsed);
CommandResult<void> delete_project(Managed& managed, std::string id, std::string now);
CommandResult<void> restore_project(Managed& managed, std::string id, std::string now);
CommandResult<void> reorder_sidebar(Managed& managed, std::vector<std::string> ordered_ids);
CommandResult<void> rename_project(Managed& managed, std::string id, std::string name, std::string now);
CommandResult<void> rename_folder(Managed& managed, std::string id, std::string name, std::string now);
// To the top level when `folder_id` is none.
CommandResult<void> move_project(Managed& managed, std::string id, std::optional<std::string> folder_id,
                                 std::string now);
// Deletes the attachment files of its records while the connection is still held.
CommandResult<void> purge_project(Managed& managed, std::string id, std::string now);
CommandResult<void> purge_folder(Managed& managed, std::string id, std::string now);

// ---- tags and people -------------------------------------------------------------

CommandResult<std::vector<model::Tag>> list_tags(Managed& managed);
CommandResult<std::vector<model::Person>> list_people(Managed& managed);
// The new "tag_" id.
CommandResult<std::string> create_tag(Managed& managed, std::string name, model::TagColor color, std::string now);
CommandResult<void> rename_tag(Managed& managed, std::string id, std::string name);
CommandResult<void> delete_tag(Managed& managed, std::string id);
// The new "psn_" id.
CommandResult<std::string> create_person(Managed& managed, std::string name, std::string now);
CommandResult<void> rename_person(Managed& managed, std::string id, std::string name);
CommandResult<void> delete_person(Managed& managed, std::string id);

// ---- links, history and view preferences -------------------------------------------

CommandResult<std::vector<model::Change>> list_changes(Managed& managed);
CommandResult<std::vector<model::Change>> list_timeline(Managed& managed, std::string project_id);
CommandResult<std::vector<model::ObjectLink>> list_links(Managed& managed);
CommandResult<model::ItemLinks> list_item_links(Managed& managed, std::string item_id);
// Never fails: any failure reads as no choice stored.
std::optional<model::ViewPref> get_view_pref(Managed& managed, std::string scope);
// Inserts the scope's choice, or replaces the one stored.
CommandResult<void> set_view_pref(Managed& managed, std::string scope, std::string sort, std::string group);

}  // namespace tolvik::commands
