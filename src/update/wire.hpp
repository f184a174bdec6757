// The JSON forms of the update commands' answers, and of the download's
// progress that the update-download event carries to the main window:
//
//   {"event": "Started", "contentLength": N | null}
//   {"event": "Progress", "chunkLength": N}
//   {"event": "Finished"}
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "model/descriptions.hpp"
#include "update/updater.hpp"

namespace tolvik::update {

void to_json(nlohmann::ordered_json& j, const UpdateInfo& info);
std::string download_event_json(const DownloadEvent& event);

// Progress pieces are gathered into reports of at least this many bytes, so
// a large package does not send the page thousands of events; the sum is
// the same.
inline constexpr std::int64_t kProgressReportBytes = 256 << 10;

std::span<const model::desc::TypeDesc> update_types();

}  // namespace tolvik::update
