/*
 * Builds app-scheme addresses by concatenation and recognises them by parsing with GLib, judging
 * the parsed scheme, host, user info and port rather than the raw text.
 */
#include "shell/app_uri.hpp"

#include <glib.h>

#include <memory>

namespace tolvik::shell {

std::string app_page_uri(std::string_view page) {
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  return std::string(kAppScheme) + "://" + std::string(kAppHost) + "/" + std::string(page);
}

std::string held_answer_uri(std::string_view token) {
  return std::string(kAppScheme) + "://" + std::string(kAppHost) + std::string(kHeldAnswerPath) +
         std::string(token);
}

bool is_app_uri(std::string_view uri) {
  std::string text(uri);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> parsed(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr),
                                                         &g_uri_unref);
  if (!parsed) return false;
  const char* host = g_uri_get_host(parsed.get());
  // A port or user info makes the address foreign even with the right scheme and host.
  return kAppScheme == g_uri_get_scheme(parsed.get()) && host != nullptr && kAppHost == host &&
         g_uri_get_userinfo(parsed.get()) == nullptr && g_uri_get_port(parsed.get()) == -1;
}

}  // namespace tolvik::shell
