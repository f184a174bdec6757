/*
 * Holds a compile-time catalogue of the model's exported types. Each entry is a TypeDesc with a
 * name, doc text and one of three shapes: a record that lists FieldDescs, an enumeration that
 * lists VariantDescs, or a tagged type whose variants may carry fields of their own and which
 * names a key. The field and variant tables are static arrays that the entries view through spans,
 * so building the catalogue allocates nothing and it lives for the whole program. Callers walk it
 * with model_types, fetch one entry with find_type, and render a field's type as text with
 * describe.
 */
#include "model/descriptions.hpp"

#include <array>

#include "model/enums.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model::desc {

namespace {

// Names the third FieldDesc member so that optional fields read as such, while a plain false marks
// a required one. describe takes the same kind of flag and appends " | null" when it is set.
constexpr bool kOptional = true;

// ---- Item -------------------------------------------------------------------

constexpr std::string_view kItemDoc =
    " A record: a thing to do, a note about something that happened, or an\n appointment.";

// Each entry gives a camelCase name, a type expression, the optional flag and a doc text. Every
// non-empty line of a doc text begins with a space, and an empty string means no doc; all the
// tables below keep the same convention.
constexpr FieldDesc kItemFields[] = {
    {"id", kString, false, ""},
    {"projectId", kString, kOptional,
     " `None` means the inbox, which is a normal place for a record to live\n"
     " rather than a mistake to be corrected."},
    {"kind", named("ItemKind"), false, ""},
    {"title", kString, false, ""},
    {"body", kString, false,
     " Markdown, exactly as written. Stored and returned untouched — never\n"
     " parsed and re-serialised, because three different readers want the same\n"
     " string: the person, the search index, and the model."},
    {"tagIds", list_of(kString), false, ""},
    {"peopleIds", list_of(kString), false, ""},
    {"attachments", list_of(named("Attachment")), false, ""},
    {"at", kString, kOptional, ""},
    {"duration", kInteger, kOptional, ""},
    {"rrule", kString, kOptional,
     " An RFC 5545 rule. Kept verbatim even when we only partly understand it —\n"
     " see `rrule_warning`."},
    {"rruleWarning", kString, kOptional,
     " Set when the rule was more than we could read and we fell back to\n"
     " treating the record as a one-off. The frontend has to show this. What it\n"
     " must never do is write the simplified rule back and erase what the\n"
     " person set."},
    {"reminder", named("Reminder"), kOptional, ""},
    {"status", named("ItemStatus"), false, ""},
    {"starred", kBoolean, false, ""},
    {"ord", kInteger, false, ""},
    {"createdAt", kString, false, ""},
    {"updatedAt", kString, false, ""},
    {"deletedAt", kString, kOptional, ""},
    {"deletedWithParent", kBoolean, false,
     " True when this went to the bin because its project did. The bin lists\n"
     " only rows where this is false, so deleting a project shows up as one\n"
     " line rather than forty."},
};

// ---- Project, Folder ----------------------------------------------------------

constexpr FieldDesc kProjectFields[] = {
    {"id", kString, false, ""},
    {"folderId", kString, kOptional, " `None` = sits at the top level rather than inside a folder."},
    {"name", kString, false, ""},
    {"status", named("ContainerStatus"), false, " What this project itself was set to."},
    {"effectiveStatus", named("ContainerStatus"), false,
     " What it counts as once its folder is taken into account: archiving a\n"
     " folder archives what is inside it.\n"
     "\n"
     " Derived on read and never stored. Storing it would overwrite the fact\n"
     " that a project was already archived on its own, and un-archiving the\n"
     " folder would then drag it back into view with everything else.\n"
     "\n"
     " It is computed here rather than left to each caller because the callers\n"
     " are not only the frontend. An agent handed a raw `status` would have to\n"
     " join the folder table and apply the rule itself — which means putting a\n"
     " business rule in a prompt, where it will eventually be got wrong."},
    {"statusChangedAt", kString, false, ""},
    {"ord", kInteger, false, ""},
    {"createdAt", kString, false, ""},
    {"updatedAt", kString, false, ""},
};

// Unlike projects, folders have no parent id and no derived effective status, so only the stored
// status describes them.
constexpr FieldDesc kFolderFields[] = {
    {"id", kString, false, ""},
    {"name", kString, false, ""},
    {"status", named("ContainerStatus"), false, ""},
    {"statusChangedAt", kString, false, ""},
    {"collapsed", kBoolean, false, " Folded shut in the sidebar. Remembered, so it is still folded next time."},
    {"ord", kInteger, false,
     " Folders and folder-less projects share one axis in the sidebar, which is\n"
     " why the id prefix has to be enough to tell them apart."},
    {"createdAt", kString, false, ""},
    {"updatedAt", kString, false, ""},
};

// ---- Tag, Person ----------------------------------------------------------------

constexpr FieldDesc kTagFields[] = {
    {"id", kString, false, ""},
    {"name", kString, false, ""},
    {"color", named("TagColor"), false, ""},
};

constexpr FieldDesc kPersonFields[] = {
    {"id", kString, false, ""},
    {"name", kString, false, ""},
};

// ---- links ----------------------------------------------------------------------

constexpr FieldDesc kObjectLinkFields[] = {
    {"id", kString, false, ""},
    {"fromKind", kString, false, ""},
    {"fromId", kString, false, ""},
    {"toKind", kString, false, ""},
    {"toId", kString, false, ""},
    {"kind", kString, false, ""},
    {"provenance", named("LinkProvenance"), false, ""},
    {"createdAt", kString, false, ""},
};

constexpr std::string_view kItemLinksDoc =
    " Both directions of a record's links, each edge stored once.\n"
    "\n"
    " Storing an edge twice so both ends could read it directly would mean two\n"
    " rows that can disagree, and eventually will.";

constexpr FieldDesc kItemLinksFields[] = {
    {"outgoing", list_of(named("ObjectLink")), false, " Records this one mentions."},
    {"incoming", list_of(named("ObjectLink")), false, " Records that mention this one."},
};

// ---- Change -----------------------------------------------------------------------

constexpr std::string_view kChangeDoc =
    " One field of one thing changing, once.\n"
    "\n"
    " A project's timeline is derived entirely from these, which is why every\n"
    " write command has to produce them: a change with no row here did not happen\n"
    " as far as the timeline is concerned.\n"
    "\n"
    " Reordering is the deliberate exception — dragging a ten-row list would\n"
    " otherwise bury everything worth reading under ten \"order changed\" entries.";

// The doc on from covers both halves of the pair, including the from_value/to_value column names,
// so the doc for to is left empty.
constexpr FieldDesc kChangeFields[] = {
    {"id", kString, false, ""},
    {"targetKind", kString, false, ""},
    {"targetId", kString, false, ""},
    {"at", kString, false, ""},
    {"field", kString, false, ""},
    {"from", kString, kOptional,
     " Text, always, because these are only ever displayed. A date change reads\n"
     " as \"2026-08-01 → 2026-08-08\". `None` means the field had no value, or\n"
     " was cleared.\n"
     "\n"
     " The database columns are `from_value`/`to_value` — `from` is a SQL\n"
     " keyword — and the names are put back here, at the boundary."},
    {"to", kString, kOptional, ""},
};

// ---- Attachment -----------------------------------------------------------------------

constexpr std::string_view kAttachmentDoc =
    " A file kept with a record.\n"
    "\n"
    " The bytes are copied into the app's own directory rather than pointed at, so\n"
    " \"can I still open this next week?\" does not depend on whether the person\n"
    " moved the original. An image dragged out of a browser has no path at all.";

// previewUrl is the only optional field, so a non-image attachment still carries id, itemId, name,
// mime, size and addedAt.
constexpr FieldDesc kAttachmentFields[] = {
    {"id", kString, false, ""},
    {"itemId", kString, false, ""},
    {"name", kString, false, " The original filename, which is what the person recognises it by."},
    {"mime", kString, false, ""},
    {"size", kInteger, false, ""},
    {"previewUrl", kString, kOptional,
     " A `data:` URL for images, so the card can show a thumbnail directly.\n"
     " `None` for everything else. Deliberately not a file path: the frontend\n"
     " cannot render one."},
    {"addedAt", kString, false, ""},
};

// ---- derived views ------------------------------------------------------------------------

constexpr std::string_view kOccurrenceDoc =
    " One appearance of a record on the calendar.\n"
    "\n"
    " A repeating record produces several of these from a single row. They are\n"
    " worked out on read and never stored: the cost is counted in rules, of which\n"
    " there are a few dozen at most, not in occurrences.";

// at is required here even though Item's own at is optional, because each Occurrence stands for
// one placed appearance and so always has a time.
constexpr FieldDesc kOccurrenceFields[] = {
    {"item", named("Item"), false, ""},
    {"at", kString, false,
     " When this particular appearance sits. For a non-repeating record this is\n"
     " just the record's own `at`."},
    {"fromRecurrence", kBoolean, false, ""},
};

// today_rows fills the matching fields. There, fromRecurrence is true only when the appearance
// found on the day differs from the record's own at, so an appearance that lands exactly on its
// anchor reads as false.
constexpr FieldDesc kTodayRowFields[] = {
    {"item", named("Item"), false, ""},
    {"band", named("TodayBand"), false, ""},
    {"fromRecurrence", kBoolean, false,
     " True when it is here because a repeating rule put it here, rather than\n"
     " because of its own date."},
};

constexpr std::string_view kViewPrefDoc =
    " A person's sort and grouping choice for one particular project or folder.\n"
    "\n"
    " Kept here rather than in browser storage so that syncing it later is one\n"
    " thing to write instead of two.";

// scope, sort and group are plain strings here, and nothing in this table limits which values they
// take.
constexpr FieldDesc kViewPrefFields[] = {
    {"scope", kString, false, ""},
    {"sort", kString, false, ""},
    {"group", kString, false, ""},
};

// ---- enumerations ------------------------------------------------------------------------

constexpr std::string_view kItemKindDoc =
    " What a record is. The three share one table and one list, and differ in what\n"
    " they can carry: a note records something that already happened, so it has\n"
    " nothing to complete; an event is an appointment rather than something you\n"
    " rank, so it cannot be starred.";

// Each variant pairs its name with to_wire of the matching enumerator, so the wire value comes
// from the enum itself rather than being written out here.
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

// Six colours, laid out two to a line; model_types hands them out in this order.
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

// today_rows sorts bands by comparing TodayBand values with <. The row order therefore follows the
// enumerator order in the model, not the order of this table.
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

// One-field payload tables for the two reminder variants that carry an amount. The key comes from
// amount_key for that rule, so it is not spelled out here.
constexpr FieldDesc kMinutesBeforeFields[] = {
    {amount_key(Reminder::Rule::MinutesBefore), kInteger, false, ""},
};
constexpr FieldDesc kDaysBeforeFields[] = {
    {amount_key(Reminder::Rule::DaysBefore), kInteger, false, ""},
};

// OnDue has no field table and so carries no amount; the other two variants point at their
// one-field payloads.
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
  // Leaves variants and the tag key empty, so a record entry describes fields only.
  return {name, doc, TypeDesc::Shape::Record, fields, {}, {}};
}

// Leaves fields and the tag key empty.
constexpr TypeDesc enumeration(std::string_view name, std::string_view doc,
                               std::span<const VariantDesc> variants) {
  return {name, doc, TypeDesc::Shape::Enumeration, {}, variants, {}};
}

// model_types returns the entries in this order. Reminder is built directly because it is the only
// Tagged entry, with "rule" as its key. Every type referenced through named(...) in the tables
// above has an entry here, and find_type finds it by that same text. Renaming an entry without
// changing those references leaves find_type returning nullptr for them.
constexpr TypeDesc kTypes[] = {
    record("Item", kItemDoc, kItemFields),
    enumeration("ItemKind", kItemKindDoc, kItemKindVariants),
    enumeration("ItemStatus", kItemStatusDoc, kItemStatusVariants),
    {"Reminder", kReminderDoc, TypeDesc::Shape::Tagged, {}, kReminderVariants, "rule"},
    record("Project", "", kProjectFields),
    record("Folder", "", kFolderFields),
    enumeration("ContainerStatus", kContainerStatusDoc, kContainerStatusVariants),
    record("Tag", "", kTagFields),
    enumeration("TagColor", kTagColorDoc, kTagColorVariants),
    record("Person", "", kPersonFields),
    record("ObjectLink", "", kObjectLinkFields),
    enumeration("LinkProvenance", " Why two records are linked.", kLinkProvenanceVariants),
    record("ItemLinks", kItemLinksDoc, kItemLinksFields),
    record("Change", kChangeDoc, kChangeFields),
    record("Attachment", kAttachmentDoc, kAttachmentFields),
    record("Occurrence", kOccurrenceDoc, kOccurrenceFields),
    record("TodayRow", "", kTodayRowFields),
    enumeration("TodayBand", kTodayBandDoc, kTodayBandVariants),
    record("ViewPref", kViewPrefDoc, kViewPrefFields),
};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const TypeDesc> model_types() { return kTypes; }

// A linear scan of the nineteen entries in kTypes order with an exact, case-sensitive match, so
// "item" gives nullptr.
const TypeDesc* find_type(std::string_view name) {
  for (const auto& type : kTypes) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

// Renders the base name first, then "[]" for a list, then " | null" when optional. A string list
// that may be absent reads "string[] | null", which is a nullable list and not a list of nullable
// strings.
std::string describe(TypeExpr type, bool optional) {
  std::string text;
  switch (type.kind) {
    case TypeExpr::Kind::String: text = "string"; break;
    case TypeExpr::Kind::Integer: text = "integer"; break;
    case TypeExpr::Kind::Number: text = "number"; break;
    case TypeExpr::Kind::Boolean: text = "boolean"; break;
    case TypeExpr::Kind::Named: text = std::string(type.name); break;
  }
  // The list suffix comes before the null suffix, so optional always applies to the whole field.
  if (type.list) text += "[]";
  if (optional) text += " | null";
  return text;
}

}  // namespace tolvik::model::desc
