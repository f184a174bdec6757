// Serves an AssetSource on the app scheme of one web context.
#pragma once

#include <memory>
#include <string>

#include "page_files/assets.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace tolvik::shell {

// Registers tolvik-app: on `context`, secure and CORS-enabled, answering each
// request with respond_to_asset_request and the given policy.
void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetSource> source,
                         std::string content_security_policy);

}  // namespace tolvik::shell
