// Managed state: the keys of the selections already sent to the capture page,
// so each selection goes once per showing of the panel.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "shared/poison_mutex.hpp"

namespace tolvik::model::events {
class EventSink;
}

namespace tolvik::platform::selection {

struct EmittedSelections {
  // A poisoned lock still holds a whole set, so it is used as it is.
  shared::PoisonMutex<std::set<std::string>> keys;
};

// Sends the selection-text event with the text as read, unless its key was
// sent before or the text is only white space.
void emit_selection(EmittedSelections& emitted, model::events::EventSink& events, std::string_view text);

// Whether a text with this key was sent since the memory was last cleared.
bool was_sent(EmittedSelections& emitted, const std::string& key);

// Empties the memory; the panel was hidden.
void forget_selections(EmittedSelections& emitted);

}  // namespace tolvik::platform::selection
