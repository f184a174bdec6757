#include "model/json_write.hpp"

namespace tolvik::model {

namespace {
// An empty object with room for `keys` keys, so it is not regrown key by key.
ordered_json object_of(std::size_t keys) {
  ordered_json j = ordered_json::object();
  j.get_ref<ordered_json::object_t&>().reserve(keys);
  return j;
}
}  // namespace

namespace {

ordered_json word(std::string_view w) { return std::string(w); }

}  // namespace

void to_json(ordered_json& j, ItemKind v) { j = word(to_wire(v)); }
void to_json(ordered_json& j, ItemStatus v) { j = word(to_wire(v)); }
void to_json(ordered_json& j, ContainerStatus v) { j = word(to_wire(v)); }
void to_json(ordered_json& j, TagColor v) { j = word(to_wire(v)); }
void to_json(ordered_json& j, LinkProvenance v) { j = word(to_wire(v)); }
void to_json(ordered_json& j, TodayBand v) { j = word(to_wire(v)); }

void to_json(ordered_json& j, const Reminder& v) {
  j = object_of(2);
  j["rule"] = word(to_wire(v.rule));
  if (auto key = amount_key(v.rule); !key.empty()) j[std::string(key)] = v.amount;
}

void to_json(ordered_json& j, const Attachment& v) {
  j = object_of(7);
  j["id"] = v.id;
  j["itemId"] = v.item_id;
  j["name"] = v.name;
  j["mime"] = v.mime;
  j["size"] = v.size;
  j["previewUrl"] = or_null(v.preview_url);
  j["addedAt"] = v.added_at;
}

void to_json(ordered_json& j, const Item& v) {
  j = object_of(20);
  j["id"] = v.id;
  j["projectId"] = or_null(v.project_id);
  j["kind"] = v.kind;
  j["title"] = v.title;
  j["body"] = v.body;
  j["tagIds"] = v.tag_ids;
  j["peopleIds"] = v.people_ids;
  j["attachments"] = v.attachments;
  j["at"] = or_null(v.time.at);
  j["duration"] = or_null(v.time.duration);
  j["rrule"] = or_null(v.rrule);
  j["rruleWarning"] = or_null(v.rrule_warning);
  j["reminder"] = or_null(v.reminder);
  j["status"] = v.status;
  j["starred"] = v.starred;
  j["ord"] = v.ord;
  j["createdAt"] = v.created_at;
  j["updatedAt"] = v.updated_at;
  j["deletedAt"] = or_null(v.deleted_at);
  j["deletedWithParent"] = v.deleted_with_parent;
}

void to_json(ordered_json& j, const Project& v) {
  j = object_of(9);
  j["id"] = v.id;
  j["folderId"] = or_null(v.folder_id);
  j["name"] = v.name;
  j["status"] = v.status;
  j["effectiveStatus"] = v.effective_status;
  j["statusChangedAt"] = v.status_changed_at;
  j["ord"] = v.ord;
  j["createdAt"] = v.created_at;
  j["updatedAt"] = v.updated_at;
}

void to_json(ordered_json& j, const Folder& v) {
  j = object_of(8);
  j["id"] = v.id;
  j["name"] = v.name;
  j["status"] = v.status;
  j["statusChangedAt"] = v.status_changed_at;
  j["collapsed"] = v.collapsed;
  j["ord"] = v.ord;
  j["createdAt"] = v.created_at;
  j["updatedAt"] = v.updated_at;
}

void to_json(ordered_json& j, const Tag& v) {
  j = object_of(3);
  j["id"] = v.id;
  j["name"] = v.name;
  j["color"] = v.color;
}

void to_json(ordered_json& j, const Person& v) {
  j = object_of(2);
  j["id"] = v.id;
  j["name"] = v.name;
}

void to_json(ordered_json& j, const ObjectLink& v) {
  j = object_of(8);
  j["id"] = v.id;
  j["fromKind"] = v.from_kind;
  j["fromId"] = v.from_id;
  j["toKind"] = v.to_kind;
  j["toId"] = v.to_id;
  j["kind"] = v.kind;
  j["provenance"] = v.provenance;
  j["createdAt"] = v.created_at;
}

void to_json(ordered_json& j, const ItemLinks& v) {
  j = object_of(2);
  j["outgoing"] = v.outgoing;
  j["incoming"] = v.incoming;
}

void to_json(ordered_json& j, const Change& v) {
  j = object_of(7);
  j["id"] = v.id;
  j["targetKind"] = v.target_kind;
  j["targetId"] = v.target_id;
  j["at"] = v.at;
  j["field"] = v.field;
  j["from"] = or_null(v.from);
  j["to"] = or_null(v.to);
}

void to_json(ordered_json& j, const Occurrence& v) {
  j = object_of(3);
  j["item"] = v.item;
  j["at"] = v.at;
  j["fromRecurrence"] = v.from_recurrence;
}

void to_json(ordered_json& j, const TodayRow& v) {
  j = object_of(3);
  j["item"] = v.item;
  j["band"] = v.band;
  j["fromRecurrence"] = v.from_recurrence;
}

void to_json(ordered_json& j, const ViewPref& v) {
  j = object_of(3);
  j["scope"] = v.scope;
  j["sort"] = v.sort;
  j["group"] = v.group;
}

std::string dump_json(const ordered_json& j) {
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace tolvik::model
