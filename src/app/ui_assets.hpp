// The built pages (ui/dist) compiled into the binary. When the pages were not
// built, one placeholder page says so.
#pragma once

#include <span>

#include "page_files/assets.hpp"

namespace tolvik::app {

std::span<const page_files::EmbeddedFile> built_in_ui_files();

}  // namespace tolvik::app
