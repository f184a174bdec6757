// The JSON forms the pages receive, as documents. Every record is an object
// whose keys are written in field order, all of them always, with null for
// an absent value. The answers themselves are written straight to text
// (json_text.hpp); these document forms are read back from that text, so
// the two never differ. `ordered_json j = item;` picks them up through ADL.
//
// Wire JSON is always serialised with dump_json: record texts may hold bytes
// that are not UTF-8 (a body is stored byte for byte), and a plain dump()
// would throw on them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/enums.hpp"
#include "model/records.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model {

using ordered_json = nlohmann::ordered_json;

// Enumerations as their wire word.
void to_json(ordered_json& j, ItemKind v);
void to_json(ordered_json& j, ItemStatus v);
void to_json(ordered_json& j, ContainerStatus v);
void to_json(ordered_json& j, TagColor v);
void to_json(ordered_json& j, LinkProvenance v);
void to_json(ordered_json& j, TodayBand v);

// {"rule":"onDue"}, {"rule":"minutesBefore","minutes":60}, {"rule":"daysBefore","days":2}.
void to_json(ordered_json& j, const Reminder& v);

void to_json(ordered_json& j, const Attachment& v);
// Twenty keys; the ItemTime's "at" and "duration" sit flat between
// "attachments" and "rrule".
void to_json(ordered_json& j, const Item& v);
void to_json(ordered_json& j, const Project& v);
void to_json(ordered_json& j, const Folder& v);
void to_json(ordered_json& j, const Tag& v);
void to_json(ordered_json& j, const Person& v);
void to_json(ordered_json& j, const ObjectLink& v);
void to_json(ordered_json& j, const ItemLinks& v);
void to_json(ordered_json& j, const Change& v);
void to_json(ordered_json& j, const Occurrence& v);
void to_json(ordered_json& j, const TodayRow& v);
void to_json(ordered_json& j, const ViewPref& v);

// An optional value as itself or null.
template <class T>
ordered_json or_null(const std::optional<T>& v) {
  if (!v) return nullptr;
  return ordered_json(*v);
}

// Compact JSON text; bytes that are not UTF-8 become U+FFFD instead of
// throwing. The one way wire JSON is written.
std::string dump_json(const ordered_json& j);

}  // namespace tolvik::model
