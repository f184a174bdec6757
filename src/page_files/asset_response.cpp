/*
 * Turns one request path into a finished response. percent_decode undoes the escapes, and leading
 * and trailing slashes are trimmed. is_safe_relative then decides what may reach the AssetSource,
 * and answer and failure build the response. A missing path whose last segment has no extension
 * falls back to index.html. Every response, success or failure, goes through answer, which is
 * where the policy header is added.
 */
#include "page_files/asset_response.hpp"

#include <optional>

namespace tolvik::page_files {
namespace {

// A relative path the sources may join safely: no climbing, no odd segments.
bool is_safe_relative(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto segment = path.substr(start, end - start);
    // Each '/'-separated segment is checked on its own. "a//b" yields an empty segment and is
    // refused, and "%2F%2E%2E" decodes to "/..", which trims to ".." and is refused.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (segment.find('\\') != std::string_view::npos || segment.find('\0') != std::string_view::npos) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Only the last segment counts: "v1.2/route" has no extension, "app.js" has one.
bool has_extension(std::string_view path) {
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.find('.') != std::string_view::npos;
}

AssetResponse answer(int status, std::string reason, Asset asset, std::string_view csp) {
  AssetResponse r;
  r.status = status;
  r.reason = std::move(reason);
  r.mime = std::move(asset.mime);
  r.body = std::move(asset.bytes);
  if (!csp.empty()) r.headers.emplace_back("Content-Security-Policy", std::string(csp));
  return r;
}

AssetResponse failure(int status, std::string reason, std::string_view csp) {
  // The reason text also serves as the plain-text body, so a 404 body reads "Not Found".
  return answer(status, reason, Asset{reason, "text/plain; charset=utf-8"}, csp);
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view in) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // An escape needs two characters after the '%'. "%4" or a trailing "%" fails the whole path
    // with nullopt, which the caller answers with 400.
    if (i + 2 >= in.size()) return std::nullopt;
    int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Decoded bytes can be '/' or NUL, so the segment check after decoding is what catches them.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

AssetResponse respond_to_asset_request(const AssetSource& source, std::string_view request_path,
                                       std::string_view csp) {
  auto decoded = percent_decode(request_path);
  if (!decoded) return failure(400, "Bad Request", csp);
  std::string_view path = *decoded;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // After trimming, "/" and "///" become empty and serve index.html.
  std::string relative = path.empty() ? std::string("index.html") : std::string(path);
  if (!is_safe_relative(relative)) return failure(404, "Not Found", csp);

  auto asset = source.load(relative);
  // The fallback applies only to NotFound without an extension: "/settings" serves index.html,
  // "/missing.js" stays 404, and an Unreadable file is never masked.
  if (!asset && asset.error().kind == AssetFailure::NotFound && !has_extension(relative)) {
    asset = source.load("index.html");
  }
  if (asset) return answer(200, "OK", std::move(*asset), csp);
  // A missing index.html during the fallback also ends here as 404.
  if (asset.error().kind == AssetFailure::NotFound) return failure(404, "Not Found", csp);
  return failure(500, "Internal Server Error", csp);
}

}  // namespace tolvik::page_files
