/*
 * Holds, as constant data, the payload types of events that no other part of the model describes:
 * each record's fields, each enumeration's values and the tagged AgentTrace. These are gathered
 * into one table that event_types hands out. Types point at each other only by name through
 * named(), so each such name has to match a TypeDesc name exactly, as "DragPosition" and
 * "JumpChip" do here. All arrays have static storage, so the spans inside the table, and the one
 * returned, stay valid for the program's life.
 */
#include "model/events.hpp"

namespace tolvik::model::events {

namespace {
using desc::FieldDesc;
using desc::kBoolean;
using desc::kInteger;
using desc::kNumber;
using desc::kString;
using desc::list_of;
using desc::named;
using desc::omissible;
using desc::TypeDesc;
using desc::VariantDesc;

// ---- file drags over a window --------------------------------------------------------

constexpr FieldDesc kPositionFields[] = {
    {"x", kNumber, false, ""},
    {"y", kNumber, false, ""},
};
constexpr FieldDesc kFileDragFields[] = {
    {"paths", list_of(kString), false, " Absolute paths."},
    {"position", named("DragPosition"), false, ""},
};
// Drag-over repeats only the position, not the paths.
constexpr FieldDesc kFileDragMoveFields[] = {
    {"position", named("DragPosition"), false, ""},
};

// ---- the agent trace -----------------------------------------------------------------

constexpr VariantDesc kProposalKinds[] = {
    {"Folder", "folder", ""}, {"Project", "project", ""}, {"Task", "task", ""},
    {"Note", "note", ""},     {"Event", "event", ""},
};
// The key joins "ghost-" and the item's index, so the third item of a reply has the key "ghost-2".
// `at` is optional but not omissible, so a non-event carries "at":null.
constexpr FieldDesc kProposalItemFields[] = {
    {"key", kString, false, " \"ghost-\" and the item's position from 0."},
    {"kind", named("ProposalKind"), false, ""},
    {"title", kString, false, ""},
    {"meta", kString, false, " Always \"来源：本轮对话\"."},
    {"at", kString, true, " For an event YYYY-MM-DDTHH:00:00 in local time, else null."},
};
constexpr VariantDesc kJumpViews[] = {
    {"Project", "project", ""}, {"Folder", "folder", ""},  {"Inbox", "inbox", ""},
    {"Calendar", "calendar", ""}, {"Today", "today", ""},
};
constexpr FieldDesc kJumpChipFields[] = {
    {"id", kString, false, ""},
    {"label", kString, false, ""},
};
// projectId is omissible, so when absent the key is left out entirely. Jump's focusId is
// different: it is written as null.
constexpr FieldDesc kJumpTargetFields[] = {
    {"view", named("JumpView"), false, ""},
    omissible("projectId", kString, " For a folder view, the folder's id."),
    {"chips", list_of(named("JumpChip")), false, ""},
};
constexpr FieldDesc kActedEntityFields[] = {
    {"id", kString, false, ""},
    {"title", kString, false, ""},
};
constexpr VariantDesc kTraceDecisions[] = {
    {"Confirm", "confirm", ""},
    {"Cancel", "cancel", ""},
};
constexpr VariantDesc kFilterKinds[] = {
    {"Task", "task", ""},
    {"Note", "note", ""},
    {"Event", "event", ""},
};
constexpr VariantDesc kFilterSorts[] = {
    {"Time", "time", ""},
};
constexpr VariantDesc kFilterGroups[] = {
    {"Person", "person", ""},
    {"Tag", "tag", ""},
    {"Kind", "kind", ""},
    {"Project", "project", ""},
};
// Every key is omissible, so an intent from a sentence in which nothing was found is the empty
// object {}.
constexpr FieldDesc kFilterIntentFields[] = {
    omissible("kinds", list_of(named("FilterKind")), " Some of \"task\", \"note\", \"event\", in that order."),
    omissible("starred", kBoolean),
    omissible("sort", named("FilterSort")),
    omissible("group", named("FilterGroup")),
    omissible("person", kString, " Part of a person's name."),
    omissible("tag", kString, " Part of a tag's name."),
};

constexpr FieldDesc kProposalFields[] = {
    {"roundId", kString, false, ""},
    {"items", list_of(named("ProposalItem")), false, ""},
};
constexpr FieldDesc kDecisionFields[] = {
    {"roundId", kString, false, ""},
    {"decision", named("TraceDecision"), false, ""},
};
constexpr FieldDesc kFilterFields[] = {
    {"intent", named("FilterIntent"), false, ""},
};
constexpr FieldDesc kLocateFields[] = {
    {"query", kString, false, ""},
};
// fadeMs is the only key of an Acted trace that may be missing.
constexpr FieldDesc kActedFields[] = {
    {"opId", kString, false, ""},
    {"at", kInteger, false, " Epoch milliseconds."},
    {"verb", kString, false, ""},
    {"entities", list_of(named("ActedEntity")), false, ""},
    omissible("fadeMs", kInteger),
};
constexpr FieldDesc kJumpFields[] = {
    {"target", named("JumpTarget"), false, ""},
    {"focusId", kString, true, ""},
};
// Each variant's fields sit beside the tag in one object, so a Locate trace reads
// {"kind":"locate","query":...}. The kind inside a ProposalItem belongs to the nested item objects
// and does not clash with this tag.
constexpr VariantDesc kTraceVariants[] = {
    {"Proposal", "proposal", "", kProposalFields}, {"Decision", "decision", "", kDecisionFields},
    {"Filter", "filter", "", kFilterFields},       {"Locate", "locate", "", kLocateFields},
    {"Acted", "acted", "", kActedFields},          {"Jump", "jump", "", kJumpFields},
};

// ---- the agent lab's scenario --------------------------------------------------------

constexpr FieldDesc kLabControlFields[] = {
    {"delayMs", kInteger, false, " Wait before every answer of the scripted agent."},
    {"failNext", kBoolean, false, " Every request fails while set."},
    {"inboxTimeoutMs", kInteger, false, " Proposed receipts left alone this long are given up; 0 is off."},
    {"pillDismissMs", kInteger, false, " Pills of carried-out receipts disappear after this long; 0 is off."},
    {"highlightMs", kInteger, false, " How long the main window keeps the marks of an operation."},
    {"previewCount", kInteger, false, " Entities a multi-entity receipt is fitted to; 0 is off."},
    {"undoExpired", kBoolean, false, ""},
    {"reducedMotion", kBoolean, false, ""},
};
// controls is one nested LabControls object, and every key in it is required.
constexpr FieldDesc kScenarioFields[] = {
    {"scenarioId", kString, false, ""},
    {"autoEnabled", kBoolean, false, ""},
    {"controls", named("LabControls"), false, ""},
};

using Shape = TypeDesc::Shape;
// Each entry lists name, doc, shape, fields, variants and tag, in that order. Records fill only
// fields, enumerations fill only variants, and only the Tagged AgentTrace names a tag key.
// Multi-line docs keep real line breaks, with a leading space on every line.
constexpr TypeDesc kTypes[] = {
    {"DragPosition",
     " Physical pixels from the top-left of the page; a page divides them by its\n devicePixelRatio.",
     Shape::Record, kPositionFields, {}, {}},
    {"FileDrag", " The files of a drag and where the pointer is.", Shape::Record, kFileDragFields, {}, {}},
    {"FileDragMove", " Where the pointer of a file drag is.", Shape::Record, kFileDragMoveFields, {}, {}},
    {"ProposalKind", "", Shape::Enumeration, {}, kProposalKinds, {}},
    {"ProposalItem", " One object a reply proposes.", Shape::Record, kProposalItemFields, {}, {}},
    {"JumpView", "", Shape::Enumeration, {}, kJumpViews, {}},
    {"JumpChip", "", Shape::Record, kJumpChipFields, {}, {}},
    {"JumpTarget", "", Shape::Record, kJumpTargetFields, {}, {}},
    {"ActedEntity", "", Shape::Record, kActedEntityFields, {}, {}},
    {"TraceDecision", "", Shape::Enumeration, {}, kTraceDecisions, {}},
    {"FilterKind", "", Shape::Enumeration, {}, kFilterKinds, {}},
    {"FilterSort", "", Shape::Enumeration, {}, kFilterSorts, {}},
    {"FilterGroup", "", Shape::Enumeration, {}, kFilterGroups, {}},
    {"FilterIntent",
     " A temporary view of a list that the capture conversation asks for. Every\n"
     " key is optional; only what was found in the sentence is present.",
     Shape::Record, kFilterIntentFields, {}, {}},
    {"AgentTrace", " What the capture panel tells the main window.", Shape::Tagged, {}, kTraceVariants, "kind"},
    {"LabControls", "", Shape::Record, kLabControlFields, {}, {}},
    {"AgentLabScenarioPayload", "", Shape::Record, kScenarioFields, {}, {}},
};
}  // namespace

// The returned span views the static table directly; nothing is copied.
std::span<const desc::TypeDesc> event_types() { return kTypes; }

}  // namespace tolvik::model::events
