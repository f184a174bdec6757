#include "item/application.hpp"

#include <string>
#include <tuple>

#include "store/common.hpp"
#include "store/ids.hpp"
#include "store/write/history.hpp"
#include "store/write/item_time.hpp"
#include "store/write/items.hpp"
#include "store/write/links.hpp"
#include "store/write/sql.hpp"
#include "store/write/transaction.hpp"

namespace tolvik::item::application {

namespace {

using model::ItemKind;
using model::ItemStatus;
using db::Connection;
using store::StoreError;
using store::StoreResult;
namespace label = store::label;

const char* kind_label(ItemKind kind) {
  switch (kind) {
    case ItemKind::Todo: return label::kTodo;
    case ItemKind::Note: return label::kNote;
    case ItemKind::Event: return label::kEvent;
  }
  return label::kTodo;
}

const char* status_label(ItemStatus status) {
  switch (status) {
    case ItemStatus::Open: return label::kStatusOpen;
    case ItemStatus::Done: return label::kStatusDone;
    case ItemStatus::Scheduled: return label::kStatusScheduled;
    case ItemStatus::Cancelled: return label::kStatusCancelled;
  }
  return label::kStatusOpen;
}

// A to-do is open or done, an event scheduled or cancelled, a note open.
bool status_fits(ItemKind kind, ItemStatus status) {
  switch (kind) {
    case ItemKind::Todo: return status == ItemStatus::Open || status == ItemStatus::Done;
    case ItemKind::Note: return status == ItemStatus::Open;
    case ItemKind::Event: return status == ItemStatus::Scheduled || status == ItemStatus::Cancelled;
  }
  return false;
}

StoreResult<void> fail(StoreError error) { return std::unexpected(std::move(error)); }

// The record as it will be after the patch: the row's fields with the patch
// laid over them.
store::write::ItemRow merge(const store::write::ItemRow& stored, const ItemPatch& patch) {
  return store::write::merge_patch(stored, patch);
}

// The record rules, in the order their failures are reported.
StoreResult<void> check_fields(Connection& conn, const store::write::ItemRow& merged, const ItemPatch& patch) {
  if (auto time = store::write::check_item_time(merged.at, merged.duration); !time) return time;
  if (merged.kind == ItemKind::Event && merged.starred)
    return fail(StoreError::not_allowed(label::kEvent, label::kStar));
  if (merged.kind == ItemKind::Note && merged.reminder)
    return fail(StoreError::not_allowed(label::kNote, label::kReminder));
  // Only a status the patch sets is checked; the stored one is left as it is.
  if (patch.status.is_set() && !status_fits(merged.kind, *patch.status.value()))
    return fail(StoreError::not_allowed(kind_label(merged.kind), status_label(*patch.status.value())));
  if (patch.project.is_set()) {
    const std::string& project_id = *patch.project.value();
    if (auto prefix = store::expect_prefix("project_id", store::ids::kProject, project_id); !prefix) return prefix;
    auto found = store::exists(conn, store::Table::Project, project_id);
    if (!found) return fail(found.error());
    if (!*found) return fail(StoreError::not_found(label::kProject, project_id));
  }
  return {};
}

StoreResult<void> write_row(Connection& conn, std::string_view id, const store::write::ItemRow& merged,
                            std::string_view now) {
  static const std::string kUpdate = store::write::item_update_sql();
  const auto follow_up = store::write::follow_up_to_store(merged.reminder, merged.at);
  if (!follow_up) return std::unexpected(follow_up.error());
  return std::apply(
      [&](const auto&... values) { return store::write::sql::run(conn, kUpdate, values..., *follow_up, now, id); },
      store::write::saved_values(merged));
}

// One history row for each logged field whose text changed, in the row
// table's order.
StoreResult<void> record_field_changes(Connection& conn, std::string_view id, const store::write::ItemRow& old,
                                       const store::write::ItemRow& merged, std::string_view now) {
  StoreResult<void> result;
  store::write::each_history_text(old, merged,
                                  [&](std::string_view field, const std::optional<std::string>& from,
                                      const std::optional<std::string>& to) {
                                    if (from == to) return true;
                                    result = store::write::record_change(conn, store::write::target::kItem, id, now,
                                                                         field, from, to);
                                    return result.has_value();
                                  });
  return result;
}

StoreResult<void> save_fields(Connection& conn, std::string_view id, const ItemPatch& patch, std::string_view now) {
  auto stored = store::write::load_item_row(conn, id);
  if (!stored) return fail(stored.error());
  const store::write::ItemRow merged = merge(*stored, patch);
  if (auto checked = check_fields(conn, merged, patch); !checked) return checked;
  if (auto written = write_row(conn, id, merged, now); !written) return written;
  if (merged.body != stored->body) {
    if (auto linked = store::write::sync_body_links(conn, id, merged.body, now); !linked) return linked;
  }
  return record_field_changes(conn, id, *stored, merged, now);
}

// The tag or person list of a record: which ids it takes and where they go.
struct Membership {
  const char* input_field;  // named in WrongPrefix
  std::string_view prefix;
  std::string clear_sql;
  std::string insert_sql;
  const char* history_field;
};

const Membership& tags() {
  static const Membership kTags{"tag_ids", store::ids::kTag, "DELETE FROM item_tag WHERE item_id=?1",
                                "INSERT INTO item_tag (item_id, tag_id) VALUES (?1, ?2)", "tags"};
  return kTags;
}

const Membership& people() {
  static const Membership kPeople{"people_ids", store::ids::kPerson, "DELETE FROM item_person WHERE item_id=?1",
                                  "INSERT INTO item_person (item_id, person_id) VALUES (?1, ?2)", "people"};
  return kPeople;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ", ";
    out += ids[i];
  }
  return out;
}

// Makes the record's list exactly `ids`. An id that names nothing, or one
// given twice, fails on the table's keys.
StoreResult<void> save_members(Connection& conn, std::string_view id, const std::vector<std::string>& ids,
                               const Membership& kind, std::string_view now) {
  if (auto row = store::write::load_item_row(conn, id); !row) return fail(row.error());
  for (const auto& member : ids) {
    if (auto prefix = store::expect_prefix(kind.input_field, kind.prefix, member); !prefix) return prefix;
  }
  if (auto cleared = store::write::sql::run(conn, kind.clear_sql, id); !cleared) return cleared;
  for (const auto& member : ids) {
    if (auto inserted = store::write::sql::run(conn, kind.insert_sql, id, member); !inserted) return inserted;
  }
  return store::write::record_change(conn, store::write::target::kItem, id, now, kind.history_field, std::nullopt,
                                     joined(ids));
}

// The bin state is set whatever it was, and always as binned on its own.
StoreResult<void> save_bin_state(Connection& conn, std::string_view id, bool deleted, std::string_view now) {
  static const std::string kBin =
      "UPDATE item SET deleted_at=?1, deleted_with_parent=0, updated_at=?1 WHERE id=?2";
  static const std::string kRestore =
      "UPDATE item SET deleted_at=NULL, deleted_with_parent=0, updated_at=?1 WHERE id=?2";
  auto row = store::write::load_item_row(conn, id);
  if (!row) return fail(row.error());
  if (auto updated = store::write::sql::run(conn, deleted ? kBin : kRestore, now, id); !updated) return updated;
  return store::write::record_change(conn, store::write::target::kItem, id, now, deleted ? "deleted" : "restored",
                                     std::nullopt, row->title);
}

}  // namespace

StoreResult<void> save_item(Connection& conn, std::string_view id, const ItemSave& save, std::string_view now) {
  if (save.patch.empty() && !save.tag_ids && !save.people_ids && !save.deleted) return {};
  return store::write::in_transaction(conn, [&]() -> StoreResult<void> {
    if (!save.patch.empty()) {
      if (auto fields = save_fields(conn, id, save.patch, now); !fields) return fields;
    }
    if (save.tag_ids) {
      if (auto saved = save_members(conn, id, *save.tag_ids, tags(), now); !saved) return saved;
    }
    if (save.people_ids) {
      if (auto saved = save_members(conn, id, *save.people_ids, people(), now); !saved) return saved;
    }
    if (save.deleted) {
      if (auto saved = save_bin_state(conn, id, *save.deleted, now); !saved) return saved;
    }
    return {};
  });
}

}  // namespace tolvik::item::application
