/*
 * Serialises HotkeyStatus as its bare variant name and publishes a description of the type for
 * model::desc: one enumeration entry with its three variants, each with its documentation text.
 */
#include "platform/hotkey/status.hpp"

#include <string>

namespace tolvik::platform::hotkey {

// The JSON value is a plain string, e.g. NeedsPermission becomes "NeedsPermission".
void to_json(nlohmann::ordered_json& j, HotkeyStatus s) { j = std::string(status_name(s)); }

namespace {
using model::desc::TypeDesc;
using model::desc::VariantDesc;

// Each variant entry repeats the name given by status_name, followed by its documentation text,
// whose leading spaces are kept as written.
constexpr VariantDesc kVariants[] = {
    {"Listening", "Listening", " Watching the keyboard; double-tapping Control works."},
    {"NeedsPermission", "NeedsPermission",
     " The Input Monitoring permission has not been granted.\n\n"
     " Input Monitoring, not Accessibility. They are different lists, and\n"
     " pointing at the wrong one leaves the user having granted something that\n"
     " changes nothing."},
    {"Unsupported", "Unsupported", " No implementation for this platform."},
};
constexpr TypeDesc kTypes[] = {
    {"HotkeyStatus", " Whether the gesture can currently be recognised.", TypeDesc::Shape::Enumeration, {}, kVariants, {}},
};
}  // namespace

// The span views static constexpr arrays, so it stays valid for the whole run.
std::span<const model::desc::TypeDesc> hotkey_types() { return kTypes; }

}  // namespace tolvik::platform::hotkey
