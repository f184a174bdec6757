/*
 * Sends each selection-text event at most once per normalised key, using the shared set, and lets
 * callers query or clear that set.
 */
#include "platform/selection/emitted.hpp"

#include <nlohmann/json.hpp>

#include "model/events.hpp"
#include "platform/selection/key.hpp"

namespace tolvik::platform::selection {

void emit_selection(EmittedSelections& emitted, model::events::EventSink& events, std::string_view text) {
  // Both roads end here, so a blank selection is stopped here for both.
  if (is_blank(text)) return;
  {
    auto keys = emitted.keys.lock();
    // The key is inserted under the lock, so two threads with the same text race for one insert
    // and only the winner emits; the lock is released before the event is sent.
    if (!keys->insert(selection_key(text)).second) return;
  }
  const nlohmann::json payload = std::string(text);
  // Invalid UTF-8 is replaced with U+FFFD instead of making dump throw.
  events.emit_all(model::events::Event::SelectionText, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool was_sent(EmittedSelections& emitted, const std::string& key) { return emitted.keys.lock()->contains(key); }

void forget_selections(EmittedSelections& emitted) { emitted.keys.lock()->clear(); }

}  // namespace tolvik::platform::selection
