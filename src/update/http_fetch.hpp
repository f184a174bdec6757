// One HTTP GET with libcurl, read into memory.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace tolvik::update {

struct FetchedBody {
  long status = 0;
  std::string body;
};

struct FetchHooks {
  // Once, when a successful (2xx) answer starts: its content length, or none.
  std::function<void(std::optional<std::int64_t> content_length)> started;
  // For every piece of a successful answer's body as it arrives.
  std::function<void(std::size_t chunk_length)> chunk;
};

// GETs `url` (http or https only, following at most five redirects). A body
// longer than `max_bytes` fails. A failure before any answer arrives reads
// "error sending request for url (URL): REASON"; an answer that ends before
// its announced length reads "the download from URL ended early: REASON"; an
// address, or a redirect to one, that is not http or https says so.
std::expected<FetchedBody, std::string> http_get(const std::string& url, std::size_t max_bytes,
                                                 const FetchHooks& hooks = {});

}  // namespace tolvik::update
