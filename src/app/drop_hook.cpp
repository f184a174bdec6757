#include "app/drop_hook.hpp"

#include <filesystem>
#include <thread>
#include <vector>

#include "commands/registry.hpp"

namespace tolvik::app {

void on_window_event(const shell::WindowEvent& event, attachment::AllowedSources* sources,
                     startup::DesktopIntegration& desktop) {
  if (event.drag.kind != shell::DragKind::Drop) return;
  if (sources != nullptr) {
    std::vector<std::filesystem::path> paths(event.drag.paths.begin(), event.drag.paths.end());
    sources->allow(paths);
  }
  if (event.label != commands::kCaptureWindow) return;
  // Building the capture files reads them from disk, so it leaves the main
  // thread; a thread that cannot start ends the process (std::terminate).
  std::thread([&desktop, paths = event.drag.paths]() mutable { desktop.offer_dropped_files(std::move(paths)); })
      .detach();
}

}  // namespace tolvik::app
