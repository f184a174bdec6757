/*
 * Exposes listing, creation, renaming and deletion of tags and people as commands, each a thin
 * pass-through. Each function gives with_connection a lambda; with_connection supplies the store
 * connection, and the lambda calls the store function of the same name and returns its result
 * unchanged as the command's result. The two list lambdas capture nothing, while the others
 * capture the parameters by reference, so with_connection has to call its lambda before the
 * command returns.
 */
#include "commands/records.hpp"
#include "commands/store_call.hpp"
#include "store/read.hpp"
#include "store/write/tags_people.hpp"

namespace tolvik::commands {

CommandResult<std::vector<model::Tag>> list_tags(Managed& managed) {
  return with_connection(managed, [](auto& conn) { return store::read::list_tags(conn); });
}

CommandResult<std::vector<model::Person>> list_people(Managed& managed) {
  return with_connection(managed, [](auto& conn) { return store::read::list_people(conn); });
}

// The creation time comes from the caller's `now` rather than being read here, and the string
// result is passed back exactly as store::write::create_tag answers it; create_person works the
// same way.
CommandResult<std::string> create_tag(Managed& managed, std::string name, model::TagColor color, std::string now) {
  return with_connection(managed, [&](auto& conn) { return store::write::create_tag(conn, name, color, now); });
}

CommandResult<void> rename_tag(Managed& managed, std::string id, std::string name) {
  return with_connection(managed, [&](auto& conn) { return store::write::rename_tag(conn, id, name); });
}

CommandResult<void> delete_tag(Managed& managed, std::string id) {
  return with_connection(managed, [&](auto& conn) { return store::write::delete_tag(conn, id); });
}

CommandResult<std::string> create_person(Managed& managed, std::string name, std::string now) {
  return with_connection(managed, [&](auto& conn) { return store::write::create_person(conn, name, now); });
}

CommandResult<void> rename_person(Managed& managed, std::string id, std::string name) {
  return with_connection(managed, [&](auto& conn) { return store::write::rename_person(conn, id, name); });
}

CommandResult<void> delete_person(Managed& managed, std::string id) {
  return with_connection(managed, [&](auto& conn) { return store::write::delete_person(conn, id); });
}

}  // namespace tolvik::commands
