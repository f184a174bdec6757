// The stored fields of one record that the writes work from, and their table:
// each field once, with its column, whether a save may change it (and through
// which member of the save's patch), whether a new record's row is given it,
// and what its history rows show. The row is read from its columns through
// the table (store/record_row.hpp); the INSERT and the UPDATE are spelled
// from it, and the save merges and logs by it. A new plain field is one
// member of ItemRow and one line of kItemRow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "model/enums.hpp"
#include "model/record_fields.hpp"
#include "model/reminder_rule.hpp"
#include "model/stored.hpp"

namespace tolvik::store::write {

// The stored fields of one record that a write works from. Its bin state is
// not part of it.
struct ItemRow {
  model::ItemKind kind = model::ItemKind::Todo;
  std::string title;
  std::string body;
  std::optional<std::string> project_id;
  std::optional<std::string> at;
  std::optional<std::int64_t> duration;
  std::optional<std::string> rrule;
  std::optional<model::Reminder> reminder;
  model::ItemStatus status = model::ItemStatus::Open;
  bool starred = false;

  bool operator==(const ItemRow&) const = default;
};

namespace item_row {

// The `patch` of a field no save changes.
struct NotSaved {};
// The `text` of a field that leaves no history row.
struct NoHistory {};

// One field of the row. `get(row)` is the member; `patch(p)` is the member
// of a save's patch that keeps, clears or sets it. `column` is one column,
// or two joined by ", " for a reminder (its rule, then its value).
// `history` names the field in history rows, and `text(value)` is the text
// they show for it.
template <class Get, class Patch, class Text>
struct Field {
  std::string_view column;
  Get get;
  Patch patch;
  bool on_create;
  std::string_view history;
  Text text;
};

inline std::optional<std::string> as_text(const std::string& v) { return v; }
inline std::optional<std::string> as_text(const std::optional<std::string>& v) { return v; }

#define TOLVIK_ROW_MEMBER(m) [](auto& v) -> auto& { return v.m; }
#define TOLVIK_ROW_TEXT(f) [](const auto& v) -> std::optional<std::string> { return f(v); }

// In history order; a field's words are checked on reading in this order too
// (kind, reminder, status).
inline constexpr auto kItemRow = model::fields::table<ItemRow>(
    "ItemRow",
    Field{"kind", TOLVIK_ROW_MEMBER(kind), NotSaved{}, true, "", NoHistory{}},
    Field{"title", TOLVIK_ROW_MEMBER(title), TOLVIK_ROW_MEMBER(title), true, "title", TOLVIK_ROW_TEXT(as_text)},
    Field{"body", TOLVIK_ROW_MEMBER(body), TOLVIK_ROW_MEMBER(body), true, "body", TOLVIK_ROW_TEXT(as_text)},
    Field{"at", TOLVIK_ROW_MEMBER(at), TOLVIK_ROW_MEMBER(at), true, "at", TOLVIK_ROW_TEXT(as_text)},
    Field{"duration", TOLVIK_ROW_MEMBER(duration), TOLVIK_ROW_MEMBER(duration), true, "duration",
          [](const std::optional<std::int64_t>& minutes) -> std::optional<std::string> {
            if (!minutes) return std::nullopt;
            return std::to_string(*minutes);
          }},
    Field{"rrule", TOLVIK_ROW_MEMBER(rrule), TOLVIK_ROW_MEMBER(rrule), true, "rrule", TOLVIK_ROW_TEXT(as_text)},
    Field{"reminder_rule, reminder_value", TOLVIK_ROW_MEMBER(reminder), TOLVIK_ROW_MEMBER(reminder), true, "",
          NoHistory{}},
    // A new record's status follows from its kind.
    Field{"status", TOLVIK_ROW_MEMBER(status), TOLVIK_ROW_MEMBER(status), true, "status",
          [](model::ItemStatus s) -> std::optional<std::string> { return std::string(model::to_stored(s)); }},
    // Never set on a new record: the column's default, unstarred.
    Field{"starred", TOLVIK_ROW_MEMBER(starred), TOLVIK_ROW_MEMBER(starred), false, "starred",
          [](bool starred) -> std::optional<std::string> { return starred ? "是" : "否"; }},
    Field{"project_id", TOLVIK_ROW_MEMBER(project_id), TOLVIK_ROW_MEMBER(project), true, "projectId",
          TOLVIK_ROW_TEXT(as_text)});

#undef TOLVIK_ROW_TEXT
#undef TOLVIK_ROW_MEMBER

using Table = std::remove_cvref_t<decltype(kItemRow)>;
using Indices = std::make_index_sequence<Table::kSize>;

template <std::size_t I>
inline constexpr const auto& kField = std::get<I>(kItemRow.fields);
template <std::size_t I>
inline constexpr bool kSaved = !std::is_same_v<std::remove_cvref_t<decltype(kField<I>.patch)>, NotSaved>;
template <std::size_t I>
inline constexpr bool kOnCreate = kField<I>.on_create;
template <std::size_t I>
inline constexpr bool kLogged = !std::is_same_v<std::remove_cvref_t<decltype(kField<I>.text)>, NoHistory>;

// The values a field's columns are bound to, in column order.
template <class T>
std::tuple<const T&> stored_values(const T& v) {
  return std::tuple<const T&>(v);
}
inline std::tuple<std::string_view> stored_values(model::ItemKind v) { return {model::to_stored(v)}; }
inline std::tuple<std::string_view> stored_values(model::ItemStatus v) { return {model::to_stored(v)}; }
inline std::tuple<std::optional<std::string_view>, std::optional<std::int64_t>> stored_values(
    const std::optional<model::Reminder>& v) {
  const auto stored = model::to_stored(v);
  return {stored.rule, stored.value};
}

// The bound values of the fields `Pick<I>` selects, in the table's order.
template <template <std::size_t> class Pick>
auto values_of(const ItemRow& row) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::tuple_cat([&] {
      if constexpr (Pick<I>::value) {
        return stored_values(kField<I>.get(row));
      } else {
        return std::tuple<>();
      }
    }()...);
  }(Indices{});
}

template <std::size_t I>
struct PickSaved : std::bool_constant<kSaved<I>> {};
template <std::size_t I>
struct PickOnCreate : std::bool_constant<kOnCreate<I>> {};

// Calls f(column) for each column of the fields `Pick<I>` selects.
template <template <std::size_t> class Pick, class Fn>
void each_column(Fn&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          if constexpr (Pick<I>::value) {
            std::string_view column = kField<I>.column;
            for (;;) {
              const std::size_t end = column.find(", ");
              f(column.substr(0, end));
              if (end == std::string_view::npos) break;
              column.remove_prefix(end + 2);
            }
          }
        }(),
        ...);
  }(Indices{});
}

}  // namespace item_row

// "INSERT INTO item (id, <the fields set on create>, follow_up_at, ord,
// created_at, updated_at) ...": bound to the id, create_values(row), the
// follow-up time, the order and the time now (both stamps).
std::string item_insert_sql();
inline auto create_values(const ItemRow& row) { return item_row::values_of<item_row::PickOnCreate>(row); }

// "UPDATE item SET <the saved fields>, follow_up_at, updated_at WHERE id":
// bound to saved_values(row), the follow-up time, the time now and the id.
std::string item_update_sql();
inline auto saved_values(const ItemRow& row) { return item_row::values_of<item_row::PickSaved>(row); }

// The save's `patch` laid over the stored row: each saved field kept,
// cleared or set as the patch's member says.
template <class Patch>
ItemRow merge_patch(const ItemRow& stored, const Patch& patch) {
  ItemRow merged = stored;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          if constexpr (item_row::kSaved<I>) {
            const auto& field = item_row::kField<I>;
            field.get(merged) = field.patch(patch).merge(field.get(stored));
          }
        }(),
        ...);
  }(item_row::Indices{});
  return merged;
}

// Calls f(history name, old text, new text) for each logged field, in the
// table's order, while f answers true.
template <class Fn>
bool each_history_text(const ItemRow& old, const ItemRow& merged, Fn&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (
        [&] {
          if constexpr (item_row::kLogged<I>) {
            const auto& field = item_row::kField<I>;
            return static_cast<bool>(f(field.history, field.text(field.get(old)), field.text(field.get(merged))));
          } else {
            return true;
          }
        }() &&
        ...);
  }(item_row::Indices{});
}

}  // namespace tolvik::store::write
