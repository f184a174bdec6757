#include "store/read/rows.hpp"

#include <utility>

#include "store/row_reader.hpp"

namespace tolvik::store::read {

using model::ContainerStatus;

StoreResult<model::Item> item_from_row(const Statement& row) {
  RowReader r(row);
  model::Item item;
  item.id = r.text(0);
  item.project_id = r.optional_text(1);
  const std::string kind = r.text(2);
  item.title = r.text(3);
  item.body = r.text(4);
  item.time.at = r.optional_text(5);
  item.time.duration = r.optional_int64(6);
  item.rrule = r.optional_text(7);
  const std::optional<std::string> reminder_rule = r.optional_text(8);
  const std::optional<std::int64_t> reminder_value = r.optional_int64(9);
  const std::string status = r.text(10);
  item.starred = r.flag(11);
  item.ord = r.int64(12);
  item.created_at = r.text(13);
  item.updated_at = r.text(14);
  item.deleted_at = r.optional_text(15);
  item.deleted_with_parent = r.flag(16);
  if (r.failed()) return r.finish(std::move(item));

  item.kind = r.word(model::read_stored_item_kind(kind));
  std::optional<std::string_view> rule_word;
  if (reminder_rule) rule_word = *reminder_rule;
  item.reminder = r.word(model::read_stored_reminder(rule_word, reminder_value));
  item.status = r.word(model::read_stored_item_status(status));
  return r.finish(std::move(item));
}

model::Stored<ContainerStatus> parse_container_status(std::string_view stored) {
  return model::read_stored_container_status(stored);
}

ContainerStatus effective_status(ContainerStatus own, std::optional<ContainerStatus> folder) {
  if (own != ContainerStatus::Active) return own;
  return folder.value_or(ContainerStatus::Active);
}

StoreResult<model::Folder> folder_from_row(const Statement& row) {
  RowReader r(row);
  model::Folder folder;
  folder.id = r.text(0);
  folder.name = r.text(1);
  const std::string status = r.text(2);
  folder.status_changed_at = r.text(3);
  folder.collapsed = r.flag(4);
  folder.ord = r.int64(5);
  folder.created_at = r.text(6);
  folder.updated_at = r.text(7);
  if (r.failed()) return r.finish(std::move(folder));
  folder.status = r.word(parse_container_status(status));
  return r.finish(std::move(folder));
}

StoreResult<model::Project> project_from_row(const Statement& row) {
  RowReader r(row);
  model::Project project;
  project.id = r.text(0);
  project.folder_id = r.optional_text(1);
  project.name = r.text(2);
  const std::string status = r.text(3);
  project.status_changed_at = r.text(4);
  project.ord = r.int64(5);
  project.created_at = r.text(6);
  project.updated_at = r.text(7);
  const std::optional<std::string> folder_status_word = r.optional_text(8);
  if (r.failed()) return r.finish(std::move(project));

  project.status = r.word(parse_container_status(status));
  std::optional<ContainerStatus> folder_status;
  if (folder_status_word) folder_status = r.word(parse_container_status(*folder_status_word));
  project.effective_status = effective_status(project.status, folder_status);
  return r.finish(std::move(project));
}

StoreResult<model::Tag> tag_from_row(const Statement& row) {
  RowReader r(row);
  model::Tag tag;
  tag.id = r.text(0);
  tag.name = r.text(1);
  const std::string color = r.text(2);
  if (r.failed()) return r.finish(std::move(tag));
  tag.color = r.word(model::read_stored_tag_color(color));
  return r.finish(std::move(tag));
}

StoreResult<model::Person> person_from_row(const Statement& row) {
  RowReader r(row);
  model::Person person;
  person.id = r.text(0);
  person.name = r.text(1);
  return r.finish(std::move(person));
}

StoreResult<LinkRow> link_row(const Statement& row) {
  RowReader r(row);
  LinkRow link;
  link.id = r.text(0);
  link.from_kind = r.text(1);
  link.from_id = r.text(2);
  link.to_kind = r.text(3);
  link.to_id = r.text(4);
  link.kind = r.text(5);
  link.provenance = r.text(6);
  link.created_at = r.text(7);
  return r.finish(std::move(link));
}

model::Stored<model::ObjectLink> link_from_row(LinkRow row) {
  auto provenance = model::read_stored_link_provenance(row.provenance);
  if (!provenance) return std::unexpected(std::move(provenance.error()));
  return model::ObjectLink{
      .id = std::move(row.id),
      .from_kind = std::move(row.from_kind),
      .from_id = std::move(row.from_id),
      .to_kind = std::move(row.to_kind),
      .to_id = std::move(row.to_id),
      .kind = std::move(row.kind),
      .provenance = *provenance,
      .created_at = std::move(row.created_at),
  };
}

StoreResult<model::Change> read_change(const Statement& row) {
  RowReader r(row);
  model::Change change;
  change.id = r.text(0);
  change.target_kind = r.text(1);
  change.target_id = r.text(2);
  change.at = r.text(3);
  change.field = r.text(4);
  change.from = r.optional_text(5);
  change.to = r.optional_text(6);
  return r.finish(std::move(change));
}

StoreResult<model::Attachment> attachment_from_row(const Statement& row) {
  RowReader r(row);
  model::Attachment attachment;
  attachment.id = r.text(0);
  attachment.item_id = r.text(1);
  attachment.name = r.text(2);
  attachment.mime = r.text(3);
  attachment.size = r.int64(4);
  attachment.added_at = r.text(5);
  return r.finish(std::move(attachment));
}

StoreResult<model::ViewPref> view_pref_from_row(const Statement& row) {
  RowReader r(row);
  model::ViewPref pref;
  pref.scope = r.text(0);
  pref.sort = r.text(1);
  pref.group = r.text(2);
  return r.finish(std::move(pref));
}

}  // namespace tolvik::store::read
