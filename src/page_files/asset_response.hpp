// What the app scheme answers for one request path, without any GTK: the
// scheme handler turns this into a WebKit response.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_files/assets.hpp"

namespace tolvik::page_files {

struct AssetResponse {
  int status = 200;
  std::string reason;
  std::string mime;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// %XX escapes decoded; none when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view in);

// `request_path` is the URI path as requested (still percent-encoded).
// "/" serves index.html; a missing path whose last segment has no extension
// is a router path and also serves index.html. Every answer carries the
// content security policy, when one is given.
AssetResponse respond_to_asset_request(const AssetSource& source, std::string_view request_path,
                                       std::string_view content_security_policy);

}  // namespace tolvik::page_files
