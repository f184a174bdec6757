#include "app/ui_assets.hpp"

// Generated at build time from ui/dist by cmake/embed_ui.cmake; it defines
// kUiFiles and TOLVIK_UI_FILES when the pages were built.
#if __has_include("tolvik_ui_files.inc")
#include "tolvik_ui_files.inc"
#endif

namespace tolvik::app {

#ifndef TOLVIK_UI_FILES
namespace {

constexpr unsigned char kPlaceholder[] =
    "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Tolvik</title></head>\n"
    "<body style=\"font-family: sans-serif; margin: 3em\">\n"
    "<h1>The pages were not built</h1>\n"
    "<p>This copy of Tolvik was compiled without its pages. Run <code>npm run build</code> in "
    "<code>ui/</code> and build again, or start it with <code>bash scripts/start.sh</code>, which does "
    "both.</p>\n</body></html>\n";

// Without the terminating NUL of the literal.
const page_files::EmbeddedFile kUiFiles[] = {
    {"index.html", std::span<const unsigned char>(kPlaceholder, sizeof kPlaceholder - 1)},
};

}  // namespace
#endif

std::span<const page_files::EmbeddedFile> built_in_ui_files() { return kUiFiles; }

}  // namespace tolvik::app
