// Whether the global gesture can be recognised, and the managed state that
// holds the latest report.
#pragma once

#include <mutex>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/descriptions.hpp"
#include "shared/poison_mutex.hpp"

namespace tolvik::platform::hotkey {

enum class HotkeyStatus { Listening, NeedsPermission, Unsupported };

// The bare variant name, as it travels and as the console shows it.
constexpr std::string_view status_name(HotkeyStatus s) {
  switch (s) {
    case HotkeyStatus::Listening: return "Listening";
    case HotkeyStatus::NeedsPermission: return "NeedsPermission";
    case HotkeyStatus::Unsupported: return "Unsupported";
  }
  return "Unsupported";
}

void to_json(nlohmann::ordered_json& j, HotkeyStatus s);

// Managed state: the current status behind a lock of its own.
struct HotkeyState {
  shared::PoisonMutex<HotkeyStatus> status;
  explicit HotkeyState(HotkeyStatus first) : status(first) {}
};

std::span<const model::desc::TypeDesc> hotkey_types();

}  // namespace tolvik::platform::hotkey
