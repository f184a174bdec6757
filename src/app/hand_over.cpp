/*
 * Watches the claim's listening socket on the GLib main loop and, whenever it becomes readable,
 * has the claim answer the waiting start after running `bring_forward`; the destructor removes the
 * watch.
 */
#include "app/hand_over.hpp"

#include <glib-unix.h>

namespace tolvik::app {

HandOverListener::HandOverListener(const startup::FolderClaim& claim, std::function<void()> bring_forward)
    : claim_(claim), bring_forward_(std::move(bring_forward)) {
  // Without a socket `source_` stays 0, so the destructor removes nothing.
  if (claim_.listen_fd() < 0) return;
  source_ = g_unix_fd_add(
      claim_.listen_fd(), G_IO_IN,
      [](gint, GIOCondition, gpointer self) -> gboolean {
        auto* listener = static_cast<HandOverListener*>(self);
        listener->claim_.answer_waiting(listener->bring_forward_);
        // Keeps the watch for further starts.
        return G_SOURCE_CONTINUE;
      },
      this);
}

HandOverListener::~HandOverListener() {
  if (source_ != 0) g_source_remove(source_);
}

}  // namespace tolvik::app
