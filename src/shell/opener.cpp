#include "shell/opener.hpp"

#include <gio/gio.h>

#include <memory>

namespace tolvik::shell {
namespace {

std::expected<void, std::string> launch_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "no application answered";
    g_clear_error(&error);
    return std::unexpected(message);
  }
  return {};
}

std::expected<std::string, std::string> file_uri(const std::filesystem::path& path) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    std::string message = error ? error->message : "not a file path";
    g_clear_error(&error);
    return std::unexpected(message);
  }
  std::string text(uri);
  g_free(uri);
  return text;
}

}  // namespace

std::expected<void, std::string> check_openable_url(std::string_view url) {
  std::string text(url);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr),
                                                      &g_uri_unref);
  if (!uri) return std::unexpected("not a URL: " + text);
  std::string scheme = g_uri_get_scheme(uri.get());  // GLib lower-cases it
  if (scheme == "mailto") return {};
  if (scheme == "http" || scheme == "https") {
    const char* host = g_uri_get_host(uri.get());
    if (host == nullptr || *host == '\0') return std::unexpected("a web address needs a host: " + text);
    return {};
  }
  return std::unexpected("only http, https and mailto addresses can be opened, not " + scheme + ":");
}

std::expected<void, std::string> open_url(std::string_view url) {
  if (auto checked = check_openable_url(url); !checked) return checked;
  return launch_uri(std::string(url));
}

std::expected<void, std::string> open_path(const std::filesystem::path& path) {
  if (!path.is_absolute()) return std::unexpected("not an absolute path: " + path.string());
  auto uri = file_uri(path);
  if (!uri) return std::unexpected(uri.error());
  return launch_uri(*uri);
}

std::expected<void, std::string> reveal_path(const std::filesystem::path& path) {
  std::error_code ec;
  if (!path.is_absolute() || !std::filesystem::exists(path, ec)) {
    return std::unexpected("no such file: " + path.string());
  }
  // The folder is opened, never the file itself, so revealing cannot run it.
  auto uri = file_uri(path.parent_path());
  if (!uri) return std::unexpected(uri.error());
  return launch_uri(*uri);
}

}  // namespace tolvik::shell
