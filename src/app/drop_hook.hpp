// The window-event hook: a completed file drop makes the dropped paths
// permitted sources; on the capture panel it also starts a drop thread that
// offers the files to the panel's page. Drags that enter, move or leave
// change nothing.
#pragma once

#include "attachment/sources.hpp"
#include "startup/platform_hooks.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

// Runs on the main thread. `sources` is null until the set-up registered it.
void on_window_event(const shell::WindowEvent& event, attachment::AllowedSources* sources,
                     startup::DesktopIntegration& desktop);

}  // namespace tolvik::app
