// Reading what the pages send: enumeration wire words and the Reminder
// object, plus the integer rule every JSON reader of the core shares. The
// record types themselves are never read from JSON.
//
// Each reader answers the value or a short English reason; the caller names
// the argument around it. No reader throws. They take either nlohmann::json
// or nlohmann::ordered_json (instantiated for both).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/enums.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model {

template <class T>
using JsonRead = std::expected<T, std::string>;

// A JSON integer that fits a signed 64-bit value. Refuses fractions (5.0
// too), unsigned values above INT64_MAX (which a plain get<> would wrap),
// strings, booleans and null.
template <class Json>
JsonRead<std::int64_t> read_int64(const Json& j);

// A string equal, byte for byte, to one of the enumeration's wire words.
template <class Json>
JsonRead<ItemKind> read_item_kind(const Json& j);
template <class Json>
JsonRead<ItemStatus> read_item_status(const Json& j);
// As read_item_status, with null giving none.
template <class Json>
JsonRead<std::optional<ItemStatus>> read_optional_item_status(const Json& j);
// The wire words "active", "archived", "trashed"; the stored words are refused.
template <class Json>
JsonRead<ContainerStatus> read_container_status(const Json& j);
template <class Json>
JsonRead<TagColor> read_tag_color(const Json& j);

// An object tagged by "rule": "onDue", "minutesBefore" with "minutes", or
// "daysBefore" with "days". Other keys are ignored; amounts are not range
// checked.
template <class Json>
JsonRead<Reminder> read_reminder(const Json& j);

}  // namespace tolvik::model
