// The events the core and the pages exchange, each once: its name, who sends
// it and the type of its payload, in the descriptions the commands' types
// use. The command catalogue lists them and the page client declares each
// name and payload type from it.
//
// The core sends an event as an `Event` through an `EventSink`, never as a
// text, so an event this table does not hold cannot be sent.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/descriptions.hpp"

namespace tolvik::model::events {

enum class Event {
  CaptureShown,
  SelectionText,
  VoiceToggle,
  CaptureFiles,
  HotkeyStatus,
  DragEnter,
  DragOver,
  DragDrop,
  DragLeave,
  UpdateDownload,
  AgentTrace,
  AgentLabScenario,
  QuitRequested,
  QuitReady,
};

// Who sends an event: the core to the pages, or a page to every window.
enum class Sender { Core, Page };

struct EventDesc {
  Event event;
  std::string_view name;
  Sender from;
  std::optional<desc::TypeExpr> payload;  // none: the payload is null
  std::string_view doc;
};

inline constexpr std::array<EventDesc, 14> kEventTable{{
    {Event::CaptureShown, "tolvik://capture-shown", Sender::Core, std::nullopt,
     " The capture panel was brought up."},
    {Event::SelectionText, "tolvik://selection-text", Sender::Core, desc::kString,
     " The text selected in the frontmost application."},
    {Event::VoiceToggle, "tolvik://voice-toggle", Sender::Core, std::nullopt, " Dictation was toggled."},
    {Event::CaptureFiles, "tolvik://capture-files", Sender::Core, desc::list_of(desc::named("AttachmentFile")),
     " Files dropped on the capture panel, as the core offers them."},
    {Event::HotkeyStatus, "tolvik://hotkey-status", Sender::Core, desc::named("HotkeyStatus"),
     " The global gesture's state, each time it is found."},
    {Event::DragEnter, "tolvik://drag-enter", Sender::Core, desc::named("FileDrag"),
     " A file drag came over the window."},
    {Event::DragOver, "tolvik://drag-over", Sender::Core, desc::named("FileDragMove"),
     " The pointer of a file drag moved over the window."},
    {Event::DragDrop, "tolvik://drag-drop", Sender::Core, desc::named("FileDrag"), " Files were dropped on the window."},
    {Event::DragLeave, "tolvik://drag-leave", Sender::Core, std::nullopt, " The file drag left the window."},
    {Event::UpdateDownload, "tolvik://update-download", Sender::Core, desc::named("DownloadEvent"),
     " How far the update's download has come, to the main window."},
    {Event::AgentTrace, "tolvik://agent-trace", Sender::Page, desc::named("AgentTrace"),
     " What the capture panel tells the main window; the capture page sends it\n"
     " and the main window's agent bridge acts on it."},
    {Event::AgentLabScenario, "tolvik://agent-lab-scenario", Sender::Page, desc::named("AgentLabScenarioPayload"),
     " The scenario the agent lab picked, for the capture panel to play with the\n"
     " lab's controls."},
    {Event::QuitRequested, "tolvik://quit-requested", Sender::Core, std::nullopt,
     " The application is about to end: commit what a blur would commit, wait\n"
     " for those writes to be answered, then send `tolvik://quit-ready`."},
    {Event::QuitReady, "tolvik://quit-ready", Sender::Page, std::nullopt,
     " Nothing the page holds is left uncommitted. A page sends it once when it\n"
     " starts, so the shell knows to wait for it, and again after each\n"
     " `tolvik://quit-requested`."},
}};

// Every entry stands at its enumerator's place.
constexpr bool table_in_order() {
  for (std::size_t i = 0; i < kEventTable.size(); ++i)
    if (static_cast<std::size_t>(kEventTable[i].event) != i) return false;
  return true;
}
static_assert(table_in_order(), "kEventTable must list the events in the order of Event");

constexpr const EventDesc& describe(Event event) { return kEventTable[static_cast<std::size_t>(event)]; }
constexpr std::string_view name_of(Event event) { return describe(event).name; }

// The payload types no other part of the core describes: the file drags the
// shell reports, the agent trace and the lab's scenario the pages send.
std::span<const desc::TypeDesc> event_types();

// Where the core's events go: to one window or to every window. Payloads are
// JSON texts. The commands and the desktop watchers send through it, so it
// sits below both.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit_all(Event event, const std::string& payload_json) = 0;
  virtual void emit_to(const std::string& window, Event event, const std::string& payload_json) = 0;
};

}  // namespace tolvik::model::events
