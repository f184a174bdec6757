// The custom scheme the pages are served on: tolvik-app://localhost/PATH.
// Registered secure and CORS-enabled, so module scripts and fetch behave as
// on any secure origin; 'self' in the page policy means this origin.
#pragma once

#include <string>
#include <string_view>

namespace tolvik::shell {

inline constexpr std::string_view kAppScheme = "tolvik-app";
inline constexpr std::string_view kAppHost = "localhost";

// The address of a page such as "index.html".
std::string app_page_uri(std::string_view page);

// Where a held answer is fetched: tolvik-app://localhost/answer//TOKEN. The
// empty segment keeps it clear of the page files: no page file is served
// from a path with one.
inline constexpr std::string_view kHeldAnswerPath = "/answer//";
std::string held_answer_uri(std::string_view token);

// True for tolvik-app://localhost/... only: the one place a view may go.
bool is_app_uri(std::string_view uri);

}  // namespace tolvik::shell
