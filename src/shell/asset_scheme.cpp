#include "shell/asset_scheme.hpp"

#include <webkit2/webkit2.h>

#include "shell/app_uri.hpp"
#include "page_files/asset_response.hpp"

namespace tolvik::shell {
namespace {

struct SchemeState {
  std::shared_ptr<const AssetSource> source;
  std::string csp;
};

void finish(WebKitURISchemeRequest* request, AssetResponse response) {
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), response.reason.c_str());
  webkit_uri_scheme_response_set_content_type(answer, response.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void handle(WebKitURISchemeRequest* request, gpointer data) {
  const auto& state = *static_cast<const SchemeState*>(data);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !is_app_uri(uri)) {
    finish(request, AssetResponse{404, "Not Found", "text/plain; charset=utf-8", "Not Found",
                                  {{"Content-Security-Policy", state.csp}}});
    return;
  }
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  finish(request, respond_to_asset_request(*state.source, path != nullptr ? path : "/", state.csp));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetSource> source,
                         std::string content_security_policy) {
  std::string scheme(kAppScheme);
  auto* state = new SchemeState{std::move(source), std::move(content_security_policy)};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), handle, state,
                                         [](gpointer p) { delete static_cast<SchemeState*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tolvik::shell
