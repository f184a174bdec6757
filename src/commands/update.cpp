/*
 * Runs the main window's update commands against the process's updater. With no updater, both
 * commands answer an internal error, and any updater failure comes back as an I/O error.
 * download_and_install_update sends each download event to the main window, but it sums progress
 * chunks and sends one combined progress event once the sum reaches update::kProgressReportBytes,
 * so many small chunks become a few events.
 */
#include "commands/update.hpp"

#include <cstdint>

namespace tolvik::commands {

namespace {
std::unexpected<AppError> no_updater() { return std::unexpected(AppError::internal("no updater in this process")); }
}  // namespace

CommandResult<std::optional<update::UpdateInfo>> check_update(Managed& managed) {
  if (!managed.updater) return no_updater();
  auto found = managed.updater->check();
  if (!found) return std::unexpected(AppError::io(found.error()));
  return *found;
}

CommandResult<void> download_and_install_update(Managed& managed, std::string version) {
  using update::DownloadEvent;
  if (!managed.updater) return no_updater();
  EventSink* sink = managed.events;
  auto send = [sink](const DownloadEvent& event) {
    sink->emit_to(std::string(kMainWindow), model::events::Event::UpdateDownload, update::download_event_json(event));
  };
  std::int64_t gathered = 0;
  auto flush = [&] {
    if (gathered == 0) return;
    send({DownloadEvent::Kind::Progress, std::nullopt, gathered});
    gathered = 0;
  };
  auto done = managed.updater->download_and_install(version, [&](const DownloadEvent& event) {
    if (event.kind == DownloadEvent::Kind::Progress) {
      gathered += event.chunk_length;
      if (gathered >= update::kProgressReportBytes) flush();
      return;
    }
    // Pending progress goes out before the event that follows it, so the window sees events in the
    // order they happened.
    flush();
    send(event);
  });
  // Sends the last partial sum, which is below the threshold, whether or not the download
  // succeeded.
  flush();
  if (!done) return std::unexpected(AppError::io(done.error()));
  return {};
}

}  // namespace tolvik::commands
