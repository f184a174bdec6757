// The enumerations the records carry, with the two words each value has: the
// wire word the pages see (camelCase) and the stored word in its database
// column. The two differ only for ContainerStatus; TodayBand is never stored.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolvik::model {

enum class ItemKind { Todo, Note, Event };
enum class ItemStatus { Open, Done, Scheduled, Cancelled };
enum class ContainerStatus { Active, Archived, Trashed };
enum class TagColor { Blue, Purple, Teal, Orange, Pink, Green };
enum class LinkProvenance { Inferred, Manual };
// TodayBand has only a wire word and no parser: it is written to the pages but never read back.
enum class TodayBand { Overdue, Timed, Unscheduled };

// Every value, in declaration order.
inline constexpr std::array kItemKinds{ItemKind::Todo, ItemKind::Note, ItemKind::Event};
// The parsers and the JSON readers search only these arrays, so an enumerator added above but left
// out here can still be written yet is never parsed back. Each array's order is also the order in
// which a reader's "expected one of" reason lists the words.
inline constexpr std::array kItemStatuses{ItemStatus::Open, ItemStatus::Done, ItemStatus::Scheduled,
                                          ItemStatus::Cancelled};
inline constexpr std::array kContainerStatuses{ContainerStatus::Active, ContainerStatus::Archived,
                                               ContainerStatus::Trashed};
inline constexpr std::array kTagColors{TagColor::Blue, TagColor::Purple, TagColor::Teal,
                                       TagColor::Orange, TagColor::Pink,   TagColor::Green};
inline constexpr std::array kLinkProvenances{LinkProvenance::Inferred, LinkProvenance::Manual};
inline constexpr std::array kTodayBands{TodayBand::Overdue, TodayBand::Timed, TodayBand::Unscheduled};

// ---- wire words -----------------------------------------------------------

constexpr std::string_view to_wire(ItemKind v) {
  // There is no default case, so a compiler's switch warnings can point to an enumerator that was
  // added without a word.
  switch (v) {
    case ItemKind::Todo: return "todo";
    case ItemKind::Note: return "note";
    case ItemKind::Event: return "event";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer. It gives
  // an empty word, which no parser or reader matches.
  return {};
}

constexpr std::string_view to_wire(ItemStatus v) {
  switch (v) {
    case ItemStatus::Open: return "open";
    case ItemStatus::Done: return "done";
    case ItemStatus::Scheduled: return "scheduled";
    case ItemStatus::Cancelled: return "cancelled";
  }
  return {};
}

// Lowercase, unlike the stored words below. The container reader in json_read and the JSON writer
// both use these, so a page never sees the capitalised database words.
constexpr std::string_view to_wire(ContainerStatus v) {
  switch (v) {
    case ContainerStatus::Active: return "active";
    case ContainerStatus::Archived: return "archived";
    case ContainerStatus::Trashed: return "trashed";
  }
  return {};
}

constexpr std::string_view to_wire(TagColor v) {
  switch (v) {
    case TagColor::Blue: return "blue";
    case TagColor::Purple: return "purple";
    case TagColor::Teal: return "teal";
    case TagColor::Orange: return "orange";
    case TagColor::Pink: return "pink";
    case TagColor::Green: return "green";
  }
  return {};
}

constexpr std::string_view to_wire(LinkProvenance v) {
  switch (v) {
    case LinkProvenance::Inferred: return "inferred";
    case LinkProvenance::Manual: return "manual";
  }
  return {};
}

constexpr std::string_view to_wire(TodayBand v) {
  switch (v) {
    case TodayBand::Overdue: return "overdue";
    case TodayBand::Timed: return "timed";
    case TodayBand::Unscheduled: return "unscheduled";
  }
  return {};
}

// ---- stored words ---------------------------------------------------------

constexpr std::string_view to_stored(ItemKind v) { return to_wire(v); }
// These four reuse the wire word, so changing a wire word above also changes what goes into the
// database column and what is matched from it.
constexpr std::string_view to_stored(ItemStatus v) { return to_wire(v); }
constexpr std::string_view to_stored(TagColor v) { return to_wire(v); }
constexpr std::string_view to_stored(LinkProvenance v) { return to_wire(v); }

// The words the tables' CHECK constraints name.
constexpr std::string_view to_stored(ContainerStatus v) {
  // Capitalised, so parse_stored_container_status("active") gives none, and
  // parse_wire_container_status("Active") gives none too.
  switch (v) {
    case ContainerStatus::Active: return "Active";
    case ContainerStatus::Archived: return "Archived";
    case ContainerStatus::Trashed: return "Trashed";
  }
  return {};
}

// ---- parsing ----------------------------------------------------------------
// Exact, case-sensitive comparison; anything else gives none.

std::optional<ItemKind> parse_item_kind(std::string_view word);
// Each parser compares against to_stored, which for these four types is the same as to_wire.
std::optional<ItemStatus> parse_item_status(std::string_view word);
std::optional<TagColor> parse_tag_color(std::string_view word);
std::optional<LinkProvenance> parse_link_provenance(std::string_view word);
// "Active", "Archived", "Trashed": the database's words.
std::optional<ContainerStatus> parse_stored_container_status(std::string_view word);
// "active", "archived", "trashed": the pages' words.
std::optional<ContainerStatus> parse_wire_container_status(std::string_view word);

}  // namespace tolvik::model
