// Identifiers of stored things: a four-character kind prefix and the 32 hex
// digits of a fresh version-7 UUID.
#pragma once

#include <string>
#include <string_view>

namespace tolvik::store::ids {

inline constexpr std::string_view kItem = "itm_";
inline constexpr std::string_view kProject = "prj_";
inline constexpr std::string_view kFolder = "fld_";
inline constexpr std::string_view kTag = "tag_";
inline constexpr std::string_view kPerson = "psn_";
inline constexpr std::string_view kAttachment = "att_";
inline constexpr std::string_view kChange = "chg_";
inline constexpr std::string_view kLink = "lnk_";

std::string make(std::string_view prefix);

}  // namespace tolvik::store::ids
