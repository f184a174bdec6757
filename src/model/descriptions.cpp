#include "model/descriptions.hpp"

#include <array>

#include "model/enums.hpp"
#include "model/record_fields.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model::desc {

namespace {

// ---- records: the type docs (their fields are in record_fields.hpp) -----------

constexpr std::string_view kItemDoc =
    " A record: a thing to do, a note about something that happened, or an\n appointment.";

constexpr std::string_view kItemLinksDoc =
    " Both directions of a record's links, each edge stored once.\n"
    "\n"
    " Storing an edge twice so both ends could read it directly would mean two\n"
    " rows that can disagree, and eventually will.";

constexpr std::string_view kChangeDoc =
    " One field of one thing changing, once.\n"
    "\n"
    " A project's timeline is derived entirely from these, which is why every\n"
    " write command has to produce them: a change with no row here did not happen\n"
    " as far as the timeline is concerned.\n"
    "\n"
    " Reordering is the deliberate exception — dragging a ten-row list would\n"
    " otherwise bury everything worth reading under ten \"order changed\" entries.";

constexpr std::string_view kAttachmentDoc =
    " A file kept with a record.\n"
    "\n"
    " The bytes are copied into the app's own directory rather than pointed at, so\n"
    " \"can I still open this next week?\" does not depend on whether the person\n"
    " moved the original. An image dragged out of a browser has no path at all.";

constexpr std::string_view kOccurrenceDoc =
    " One appearance of a record on the calendar.\n"
    "\n"
    " A repeating record produces several of these from a single row. They are\n"
    " worked out on read and never stored: the cost is counted in rules, of which\n"
    " there are a few dozen at most, not in occurrences.";

constexpr std::string_view kViewPrefDoc =
    " A person's sort and grouping choice for one particular project or folder.\n"
    "\n"
    " Kept here rather than in browser storage so that syncing it later is one\n"
    " thing to write instead of two.";

// ---- enumerations ------------------------------------------------------------------------

constexpr std::string_view kItemKindDoc =
    " What a record is. The three share one table and one list, and differ in what\n"
    " they can carry: a note records something that already happened, so it has\n"
    " nothing to complete; an event is an appointment rather than something you\n"
    " rank, so it cannot be starred.";

constexpr VariantDesc kItemKindVariants[] = {
    {"Todo", to_wire(ItemKind::Todo), ""},
    {"Note", to_wire(ItemKind::Note), ""},
    {"Event", to_wire(ItemKind::Event), ""},
};

constexpr std::string_view kItemStatusDoc =
    " Where a record stands.\n"
    "\n"
    " The four values are not interchangeable across kinds, and the PRD is\n"
    " specific about why. Something to do is either still owed or finished:\n"
    " \"完成、恢复为未完成\". An appointment \"不提供 todo/done\" — you do not complete a\n"
    " meeting, you either hold it or call it off. A note records what already\n"
    " happened and has no state at all.\n"
    "\n"
    " So a finished meeting and a cancelled task are both nonsense, and the write\n"
    " path refuses them rather than leaving them to be noticed later. Being\n"
    " archived is not in here either: the PRD archives folders and projects, never\n"
    " individual records.";

constexpr VariantDesc kItemStatusVariants[] = {
    {"Open", to_wire(ItemStatus::Open), " A todo still owed."},
    {"Done", to_wire(ItemStatus::Done), " A todo finished."},
    {"Scheduled", to_wire(ItemStatus::Scheduled), " An event that stands."},
    {"Cancelled", to_wire(ItemStatus::Cancelled),
     " An event called off. It stays visible and searchable — a meeting that\n"
     " was cancelled is still something that was in the diary."},
};

constexpr std::string_view kContainerStatusDoc =
    " On the wire the variants are camelCase like every other exported enum;\n"
    " in the database the stored words stay `Active` / `Archived` / `Trashed`\n"
    " (see `as_str` / `parse`), which is what the table's CHECK constraint says.";

constexpr VariantDesc kContainerStatusVariants[] = {
    {"Active", to_wire(ContainerStatus::Active), ""},
    {"Archived", to_wire(ContainerStatus::Archived), ""},
    {"Trashed", to_wire(ContainerStatus::Trashed), ""},
};

constexpr std::string_view kTagColorDoc =
    " Tag colours are names, not CSS values: what \"blue\" looks like is the\n"
    " frontend's decision and changes with the theme.";

constexpr VariantDesc kTagColorVariants[] = {
    {"Blue", to_wire(TagColor::Blue), ""},     {"Purple", to_wire(TagColor::Purple), ""},
    {"Teal", to_wire(TagColor::Teal), ""},     {"Orange", to_wire(TagColor::Orange), ""},
    {"Pink", to_wire(TagColor::Pink), ""},     {"Green", to_wire(TagColor::Green), ""},
};

constexpr VariantDesc kLinkProvenanceVariants[] = {
    {"Inferred", to_wire(LinkProvenance::Inferred),
     " Worked out from the body text, which is the only way to make a link\n"
     " today."},
    {"Manual", to_wire(LinkProvenance::Manual),
     " Made by hand, without writing a mention. Nothing produces these yet; the\n"
     " distinction exists now because once something does, the rows already in\n"
     " the table have to be tellable apart from the new ones."},
};

constexpr std::string_view kTodayBandDoc =
    " Which band of the day a record falls into.\n"
    "\n"
    " `Overdue` and `Unscheduled` are heaps — there is no order the clock can put\n"
    " them in. Only `Timed` is a sequence, and only its rows can be drawn against\n"
    " an hour.";

constexpr VariantDesc kTodayBandVariants[] = {
    {"Overdue", to_wire(TodayBand::Overdue), " Its time has passed and it is still open."},
    {"Timed", to_wire(TodayBand::Timed), " Today, at a stated hour."},
    {"Unscheduled", to_wire(TodayBand::Unscheduled), " Today, with no hour chosen."},
};

// ---- Reminder ------------------------------------------------------------------------------

constexpr std::string_view kReminderDoc =
    " When to be nudged, stored as the rule rather than as a computed moment.\n"
    "\n"
    " The rule is what the person chose. \"Two days before\" stays true when the\n"
    " date moves; the instant it worked out to does not. The instant is still\n"
    " derived and stored on the row so scans can use an index, but it is\n"
    " recomputed from this whenever either input changes.";

constexpr FieldDesc kMinutesBeforeFields[] = {
    {amount_key(Reminder::Rule::MinutesBefore), kInteger, false, ""},
};
constexpr FieldDesc kDaysBeforeFields[] = {
    {amount_key(Reminder::Rule::DaysBefore), kInteger, false, ""},
};

constexpr VariantDesc kReminderVariants[] = {
    {"OnDue", to_wire(Reminder::Rule::OnDue), " At the moment itself."},
    {"MinutesBefore", to_wire(Reminder::Rule::MinutesBefore),
     " The editor offers 5 / 30 / 60; an hour is stored as 60 minutes rather\n"
     " than as its own unit, so there is one number to compare.",
     kMinutesBeforeFields},
    {"DaysBefore", to_wire(Reminder::Rule::DaysBefore), "", kDaysBeforeFields},
};

// ---- the collection ---------------------------------------------------------------------------

constexpr TypeDesc record(std::string_view name, std::string_view doc, std::span<const FieldDesc> fields) {
  return {name, doc, TypeDesc::Shape::Record, fields, {}, {}};
}

constexpr TypeDesc enumeration(std::string_view name, std::string_view doc,
                               std::span<const VariantDesc> variants) {
  return {name, doc, TypeDesc::Shape::Enumeration, {}, variants, {}};
}

constexpr TypeDesc kTypes[] = {
    record("Item", kItemDoc, fields::kDescriptions<fields::kItem>),
    enumeration("ItemKind", kItemKindDoc, kItemKindVariants),
    enumeration("ItemStatus", kItemStatusDoc, kItemStatusVariants),
    {"Reminder", kReminderDoc, TypeDesc::Shape::Tagged, {}, kReminderVariants, "rule"},
    record("Project", "", fields::kDescriptions<fields::kProject>),
    record("Folder", "", fields::kDescriptions<fields::kFolder>),
    enumeration("ContainerStatus", kContainerStatusDoc, kContainerStatusVariants),
    record("Tag", "", fields::kDescriptions<fields::kTag>),
    enumeration("TagColor", kTagColorDoc, kTagColorVariants),
    record("Person", "", fields::kDescriptions<fields::kPerson>),
    record("ObjectLink", "", fields::kDescriptions<fields::kObjectLink>),
    enumeration("LinkProvenance", " Why two records are linked.", kLinkProvenanceVariants),
    record("ItemLinks", kItemLinksDoc, fields::kDescriptions<fields::kItemLinks>),
    record("Change", kChangeDoc, fields::kDescriptions<fields::kChange>),
    record("Attachment", kAttachmentDoc, fields::kDescriptions<fields::kAttachment>),
    record("Occurrence", kOccurrenceDoc, fields::kDescriptions<fields::kOccurrence>),
    record("TodayRow", "", fields::kDescriptions<fields::kTodayRow>),
    enumeration("TodayBand", kTodayBandDoc, kTodayBandVariants),
    record("ViewPref", kViewPrefDoc, fields::kDescriptions<fields::kViewPref>),
};

}  // namespace

std::span<const TypeDesc> model_types() { return kTypes; }

const TypeDesc* find_type(std::string_view name) {
  for (const auto& type : kTypes) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

std::string describe(TypeExpr type, bool optional) {
  std::string text;
  switch (type.kind) {
    case TypeExpr::Kind::String: text = "string"; break;
    case TypeExpr::Kind::Integer: text = "integer"; break;
    case TypeExpr::Kind::Number: text = "number"; break;
    case TypeExpr::Kind::Boolean: text = "boolean"; break;
    case TypeExpr::Kind::Named: text = std::string(type.name); break;
  }
  if (type.list) text += "[]";
  if (optional) text += " | null";
  return text;
}

}  // namespace tolvik::model::desc
