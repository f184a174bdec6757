// An event the core sends is an entry of its table, never a text: sending one
// by a name spelled here must not compile. Built on its own by the
// events.unlisted_name_fails test.
#include "model/events.hpp"

namespace tolvik::model::events {

void send_unlisted(EventSink& sink) {
  sink.emit_all(Event::CaptureShown, "null");
  sink.emit_all("tolvik://not-in-the-table", "null");
}

}  // namespace tolvik::model::events
