#include "store/read/rows.hpp"

#include <utility>

#include "store/record_row.hpp"
#include "store/row_reader.hpp"

namespace tolvik::store::read {

using model::ContainerStatus;

std::string select(std::string_view columns, std::string_view rest) {
  std::string sql = "SELECT ";
  sql += columns;
  sql += ' ';
  sql += rest;
  return sql;
}

std::string qualified(std::string_view table, std::string_view columns) {
  std::string out;
  while (!columns.empty()) {
    const std::size_t end = columns.find(", ");
    if (!out.empty()) out += ", ";
    out += table;
    out += '.';
    out += columns.substr(0, end);
    columns = end == std::string_view::npos ? std::string_view() : columns.substr(end + 2);
  }
  return out;
}

StoreResult<model::Item> item_from_row(const Statement& row) {
  return RecordRow<model::fields::kItem>::read(row);
}

model::Stored<ContainerStatus> parse_container_status(std::string_view stored) {
  return model::read_stored_container_status(stored);
}

ContainerStatus effective_status(ContainerStatus own, std::optional<ContainerStatus> folder) {
  if (own != ContainerStatus::Active) return own;
  return folder.value_or(ContainerStatus::Active);
}

StoreResult<model::Folder> folder_from_row(const Statement& row) {
  return RecordRow<model::fields::kFolder>::read(row);
}

StoreResult<model::Project> project_from_row(const Statement& row) {
  using Fields = RecordRow<model::fields::kProject>;
  RowReader r(row);
  model::Project project;
  Fields::Pending pending;
  Fields::read_columns(r, project, pending);
  const std::optional<std::string> folder_status_word = r.optional_text(Fields::kColumnCount);
  if (r.failed()) return r.finish(std::move(project));

  Fields::read_words(r, project, pending);
  std::optional<ContainerStatus> folder_status;
  if (folder_status_word) folder_status = r.word(parse_container_status(*folder_status_word));
  project.effective_status = effective_status(project.status, folder_status);
  return r.finish(std::move(project));
}

StoreResult<model::Tag> tag_from_row(const Statement& row) { return RecordRow<model::fields::kTag>::read(row); }

StoreResult<model::Person> person_from_row(const Statement& row) {
  return RecordRow<model::fields::kPerson>::read(row);
}

StoreResult<model::ObjectLink> link_from_row(const Statement& row) {
  return RecordRow<model::fields::kObjectLink>::read(row);
}

StoreResult<model::Change> read_change(const Statement& row) {
  return RecordRow<model::fields::kChange>::read(row);
}

StoreResult<model::Attachment> attachment_from_row(const Statement& row) {
  return RecordRow<model::fields::kAttachment>::read(row);
}

StoreResult<model::ViewPref> view_pref_from_row(const Statement& row) {
  return RecordRow<model::fields::kViewPref>::read(row);
}

}  // namespace tolvik::store::read
