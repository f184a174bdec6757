/*
 * Builds the content security policy text, whose only variable part is connect-src. web_origin
 * parses each configured address with GLib and requires http or https. It also requires a host of
 * plain characters with no user info, then reduces the address to scheme, host and port. Any
 * address that fails makes the whole policy fail.
 */
#include "page_files/csp.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace tolvik::page_files {
namespace {

bool host_is_plain(std::string_view host) {
  if (host.empty()) return false;
  // A bracketed IPv6 literal may hold hex digits, colons and dots (the dots for an embedded IPv4
  // tail).
  if (host.front() == '[') {  // IPv6 literal
    return host.back() == ']' && std::ranges::all_of(host.substr(1, host.size() - 2), [](char c) {
             return g_ascii_isxdigit(c) || c == ':' || c == '.';
           });
  }
  // Any other host is letters, digits, dots and hyphens only, so no spaces or ';' can reach the
  // policy.
  return std::ranges::all_of(host, [](char c) { return g_ascii_isalnum(c) || c == '.' || c == '-'; });
}

}  // namespace

std::expected<std::string, std::string> web_origin(std::string_view address) {
  std::string text(address);
  GError* error = nullptr;
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(text.c_str(), G_URI_FLAGS_NON_DNS, &error), &g_uri_unref);
  if (!uri) {
    std::string message = error ? error->message : "unparsable";
    g_clear_error(&error);
    return std::unexpected("not an address: " + text + " (" + message + ")");
  }
  std::string scheme = g_uri_get_scheme(uri.get());
  if (scheme != "http" && scheme != "https") {
    return std::unexpected("not an http or https address: " + text);
  }
  const char* host = g_uri_get_host(uri.get());
  std::string host_text = host ? host : "";
  for (char& c : host_text) c = g_ascii_tolower(c);
  if (host_text.find(':') != std::string::npos && host_text.front() != '[') {
    host_text = "[" + host_text + "]";
  }
  if (!host_is_plain(host_text) || g_uri_get_userinfo(uri.get()) != nullptr) {
    return std::unexpected("not a plain host in address: " + text);
  }
  std::string origin = scheme + "://" + host_text;
  if (int port = g_uri_get_port(uri.get()); port > 0) origin += ":" + std::to_string(port);
  return origin;
}

std::expected<std::string, std::string> content_security_policy(
    std::span<const std::string> connect_addresses) {
  std::string connect = "connect-src 'self'";
  for (const auto& address : connect_addresses) {
    auto origin = web_origin(address);
    // The first bad address aborts the policy, carrying that address's own error text.
    if (!origin) return std::unexpected(origin.error());
    connect += " " + *origin;
  }
  return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; font-src 'self' data:; " +
         connect + "; object-src 'none'; frame-src 'none'; base-uri 'self'";
}

}  // namespace tolvik::page_files
