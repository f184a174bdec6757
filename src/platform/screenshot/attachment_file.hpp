// A file offered to the capture page: a region screenshot, a picked file or a
// dropped one. The one wire record whose keys are snake case.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "model/descriptions.hpp"

namespace tolvik::platform::screenshot {

struct AttachmentFile {
  std::string path;
  std::string name;
  std::uint64_t size = 0;
  std::string mime;         // possibly empty
  std::string preview_url;  // a data URL, or empty; never absent

  bool operator==(const AttachmentFile&) const = default;
};

void to_json(nlohmann::ordered_json& j, const AttachmentFile& f);

std::span<const model::desc::TypeDesc> attachment_file_types();

}  // namespace tolvik::platform::screenshot
