/*
 * Serves the app scheme for one WebKit context. `handle` receives every request and turns away
 * addresses that are not app addresses. It sends the held-answer path to `serve_held` and all
 * other paths to `respond_to_asset_request`. The SchemeState is owned by the registration and
 * freed by its destroy callback. A view can fetch a held answer only after `bind_answer_owner` has
 * stored its window key on it.
 */
#include "shell/asset_scheme.hpp"

#include <webkit2/webkit2.h>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_uri.hpp"
#include "page_files/asset_response.hpp"

namespace tolvik::shell {
namespace {

struct SchemeState {
  std::shared_ptr<const page_files::AssetSource> source;
  std::string csp;
  std::shared_ptr<AnswerStore> answers;
};

// The window key is stored under this name on the view as a pointer-sized value; 0 stands for no
// key, which `open_owner` never gives since keys start at 1.
constexpr const char* kOwnerKey = "tolvik-answer-owner";
const std::string kJsonType = "application/json";

using Headers = std::vector<std::pair<std::string, std::string>>;

// Wraps text without copying, so it is only for text that outlives the response, such as the
// constant envelope head and end.
GBytes* static_bytes(std::string_view text) { return g_bytes_new_static(text.data(), text.size()); }

// Bytes that free the string they are read from when WebKit is done with them.
GBytes* owned_bytes(std::string text) {
  // The string is moved to the heap so its buffer stays put until GLib calls the free function,
  // which deletes it.
  auto* body = new std::string(std::move(text));
  return g_bytes_new_with_free_func(body->data(), body->size(),
                                    [](gpointer p) { delete static_cast<std::string*>(p); }, body);
}

// Answers `request` with `parts` one after the other, taking them.
void finish(WebKitURISchemeRequest* request, int status, const std::string& reason, const std::string& mime,
            std::initializer_list<GBytes*> parts, const Headers& headers) {
  GInputStream* stream = g_memory_input_stream_new();
  // The declared length is the sum of the parts: for an Ok answer, 6 bytes of head, plus the
  // value, plus 1 byte of end.
  gint64 length = 0;
  for (GBytes* part : parts) {
    length += static_cast<gint64>(g_bytes_get_size(part));
    g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), part);
    // Callers pass freshly made bytes; after the stream has taken them, our reference is dropped
    // here.
    g_bytes_unref(part);
  }
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(status), reason.c_str());
  webkit_uri_scheme_response_set_content_type(answer, mime.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, soup_headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
}

void finish(WebKitURISchemeRequest* request, page_files::AssetResponse response) {
  finish(request, response.status, response.reason, response.mime, {owned_bytes(std::move(response.body))},
         response.headers);
}

page_files::AssetResponse not_found(const SchemeState& state) {
  return page_files::AssetResponse{404, "Not Found", "text/plain; charset=utf-8", "Not Found",
                       {{"Content-Security-Policy", state.csp}}};
}

// A held answer's envelope, served from the value's own buffer between the
// static head and end; the value goes when WebKit has read it.
void serve_held(WebKitURISchemeRequest* request, const SchemeState& state, std::string_view token) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // A view with no bound key reads back 0 and is refused without a lookup.
  const auto owner = view != nullptr ? GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(view), kOwnerKey)) : 0;
  const gchar* method = webkit_uri_scheme_request_get_http_method(request);
  std::optional<HeldAnswer> held;
  // Only a GET takes an answer; any other method gets 404 and leaves the answer held.
  if (owner != 0 && method != nullptr && g_str_equal(method, "GET")) {
    // `take` erases the entry, so a second fetch of the same address gets 404.
    held = state.answers->take(token, owner, AnswerStore::Clock::now());
  }
  if (!held) return finish(request, not_found(state));
  // The page reads the headers given here only: the content type is not
  // among them by itself.
  finish(request, 200, "OK", kJsonType,
         {static_bytes(envelope_head(held->kind)), owned_bytes(std::move(held->value)), static_bytes(kEnvelopeEnd)},
         {{"Content-Type", kJsonType}, {"Cache-Control", "no-store"}, {"Content-Security-Policy", state.csp}});
}

void handle(WebKitURISchemeRequest* request, gpointer data) {
  const auto& state = *static_cast<const SchemeState*>(data);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !is_app_uri(uri)) return finish(request, not_found(state));
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  if (path != nullptr && std::string_view(path).starts_with(kHeldAnswerPath)) {
    // The token is whatever follows "/answer//"; an empty or unknown token finds nothing in `take`
    // and gets 404.
    serve_held(request, state, std::string_view(path).substr(kHeldAnswerPath.size()));
    return;
  }
  finish(request, page_files::respond_to_asset_request(*state.source, path != nullptr ? path : "/", state.csp));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const page_files::AssetSource> source,
                         std::string content_security_policy, std::shared_ptr<AnswerStore> answers) {
  std::string scheme(kAppScheme);
  // WebKit keeps this pointer for the registration's life; the lambda passed as destroy function
  // deletes it.
  auto* state = new SchemeState{std::move(source), std::move(content_security_policy), std::move(answers)};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), handle, state,
                                         [](gpointer p) { delete static_cast<SchemeState*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void bind_answer_owner(WebKitWebView* view, AnswerStore::Owner owner) {
  g_object_set_data(G_OBJECT(view), kOwnerKey, GSIZE_TO_POINTER(owner));
}

}  // namespace tolvik::shell
