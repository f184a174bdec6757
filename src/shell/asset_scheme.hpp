// Serves an AssetSource on the app scheme of one web context, and the large
// answers held for the pages (answer_store.hpp).
#pragma once

#include <memory>
#include <string>

#include "page_files/assets.hpp"
#include "shell/answer_store.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace tolvik::shell {

// Registers tolvik-app: on `context`, secure and CORS-enabled, answering each
// request with respond_to_asset_request and the given policy. A GET of a held
// answer's address (held_answer_uri) is answered from `answers` when the
// asking view is bound to the answer's owner, else with 404.
void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const page_files::AssetSource> source,
                         std::string content_security_policy, std::shared_ptr<AnswerStore> answers);

// Binds `view` to the window key whose held answers it may fetch.
void bind_answer_owner(WebKitWebView* view, AnswerStore::Owner owner);

}  // namespace tolvik::shell
