/*
 * Reads enumeration words, 64-bit integers and Reminder objects from parsed JSON, answering either
 * the value or an English reason. The enumeration readers share one generic word matcher driven by
 * each value array and to_wire; read_reminder builds on that matcher and on read_int64. The
 * templates are defined here and instantiated at the end for two JSON types.
 */
#include "model/json_read.hpp"

#include <cmath>
#include <limits>
#include <string_view>

namespace tolvik::model {

namespace {

// "expected one of "a", "b", "c""
template <class Values, class Word>
std::string expected_one_of(const Values& values, Word word_of) {
  std::string reason = "expected one of ";
  bool first = true;
  for (auto v : values) {
    if (!first) reason += ", ";
    first = false;
    reason += '"';
    reason += word_of(v);
    reason += '"';
  }
  return reason;
}

template <class Json, class Values, class Word>
auto read_word(const Json& j, const Values& values, Word word_of) -> JsonRead<std::decay_t<decltype(values[0])>> {
  // The reason is built before the value is looked at. For ItemStatus, a miss gives `expected one
  // of "open", "done", "scheduled", "cancelled"`, and a number given instead adds `, got number`.
  std::string choices = expected_one_of(values, word_of);
  if (!j.is_string()) return std::unexpected(choices + ", got " + j.type_name());
  const auto& text = j.template get_ref<const typename Json::string_t&>();
  for (auto v : values) {
    if (word_of(v) == text) return v;
  }
  return std::unexpected(choices);
}

// One generic lambda serves every enumeration, because overload resolution picks the matching
// to_wire for each value type.
constexpr auto wire = [](auto v) { return to_wire(v); };

}  // namespace

template <class Json>
JsonRead<std::int64_t> read_int64(const Json& j) {
  // nlohmann's parser stores non-negative integers as unsigned, so this branch sees every such
  // parsed value; only those above INT64_MAX are refused.
  if (j.is_number_unsigned()) {
    auto u = j.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::unexpected(std::string("integer does not fit a signed 64-bit value"));
    }
    return static_cast<std::int64_t>(u);
  }
  if (j.is_number_integer()) return j.template get<std::int64_t>();
  // Integers beyond 64 bits arrive as floats (infinities past the float
  // range): refused as not fitting, whichever end they are beyond. A float
  // of exactly -2^63 is one of them too, as that integer itself arrives as
  // an integer.
  if (j.is_number_float()) {
    const double v = j.template get<double>();
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // 1e19 is finite, whole and past 2^63, so it is refused as not fitting. 5.0 and 2.5 both fall
    // through to the fractional-number reason.
    if (!std::isfinite(v) || (std::trunc(v) == v && (v >= kTwoTo63 || v <= -kTwoTo63)))
      return std::unexpected(std::string("integer does not fit a signed 64-bit value"));
    return std::unexpected(std::string("expected an integer, got a fractional number"));
  }
  return std::unexpected(std::string("expected an integer, got ") + j.type_name());
}

template <class Json>
JsonRead<ItemKind> read_item_kind(const Json& j) {
  return read_word(j, kItemKinds, wire);
}

template <class Json>
JsonRead<ItemStatus> read_item_status(const Json& j) {
  return read_word(j, kItemStatuses, wire);
}

template <class Json>
JsonRead<std::optional<ItemStatus>> read_optional_item_status(const Json& j) {
  // Null succeeds with no status. Any other non-string fails with read_item_status's reason,
  // unprefixed.
  if (j.is_null()) return std::optional<ItemStatus>{};
  auto status = read_item_status(j);
  if (!status) return std::unexpected(status.error());
  return std::optional(*status);
}

template <class Json>
JsonRead<ContainerStatus> read_container_status(const Json& j) {
  return read_word(j, kContainerStatuses, wire);
}

template <class Json>
JsonRead<TagColor> read_tag_color(const Json& j) {
  return read_word(j, kTagColors, wire);
}

template <class Json>
JsonRead<Reminder> read_reminder(const Json& j) {
  if (!j.is_object()) return std::unexpected(std::string("expected an object, got ") + j.type_name());
  auto rule_it = j.find("rule");
  if (rule_it == j.end()) return std::unexpected(std::string("missing key `rule`"));
  auto rule = read_word(*rule_it, kReminderRules, wire);
  if (!rule) return std::unexpected("`rule`: " + rule.error());
  // OnDue carries no amount, so any amount key beside it is never read.
  if (*rule == Reminder::Rule::OnDue) return Reminder::on_due();

  // The amount's key depends on the rule. {"rule":"daysBefore","days":2} gives that rule with
  // amount 2, while the same object with `minutes` instead is refused as missing `days`.
  std::string key(amount_key(*rule));
  auto amount_it = j.find(key);
  if (amount_it == j.end()) return std::unexpected("missing key `" + key + "`");
  auto amount = read_int64(*amount_it);
  if (!amount) return std::unexpected("`" + key + "`: " + amount.error());
  return Reminder{*rule, *amount};
}

// These are explicit instantiations: the definitions exist only in this file, so calling a reader
// with any other JSON type fails to link.
#define TOLVIK_MODEL_JSON_READERS(Json)                                             \
  template JsonRead<std::int64_t> read_int64(const Json&);                          \
  template JsonRead<ItemKind> read_item_kind(const Json&);                          \
  template JsonRead<ItemStatus> read_item_status(const Json&);                      \
  template JsonRead<std::optional<ItemStatus>> read_optional_item_status(const Json&); \
  template JsonRead<ContainerStatus> read_container_status(const Json&);            \
  template JsonRead<TagColor> read_tag_color(const Json&);                          \
  template JsonRead<Reminder> read_reminder(const Json&);

TOLVIK_MODEL_JSON_READERS(nlohmann::json)
TOLVIK_MODEL_JSON_READERS(nlohmann::ordered_json)

#undef TOLVIK_MODEL_JSON_READERS

}  // namespace tolvik::model
