/*
 * Performs one GET with libcurl and collects the body in memory. http_get sets up a handle and a
 * Transfer, and curl hands on_write each body piece. On the first piece on_write reads the status
 * and, for a 2xx answer, calls the started hook. It then appends pieces and calls the chunk hook
 * until the size cap would be passed. Afterwards http_get turns the outcome into a body or a
 * message, checking the size cap before curl's error code.
 */
#include "update/http_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tolvik::update {
namespace {

// Runs curl's global setup once per process, even when several threads fetch at the same time.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared by http_get and on_write through CURLOPT_WRITEDATA. `started` marks that the first
// piece was seen. The body is kept whatever the status, while the hooks only hear about 2xx
// answers.
struct Transfer {
  CURL* curl = nullptr;
  const FetchHooks* hooks = nullptr;
  std::size_t max_bytes = 0;
  std::string body;
  bool started = false;
  bool successful = false;
  bool too_large = false;
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (!t.started) {
    t.started = true;
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    t.successful = status >= 200 && status < 300;
    if (t.successful && t.hooks->started) {
      curl_off_t announced = -1;
      curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      t.hooks->started(announced >= 0 ? std::optional<std::int64_t>(announced) : std::nullopt);
    }
  }
  // For example, with max_bytes 100 and 90 bytes held, a 20-byte piece makes 110 and stops the
  // transfer, while a piece ending at exactly 100 is kept.
  if (t.body.size() + length > t.max_bytes) {
    t.too_large = true;
    return 0;  // ends the transfer
  }
  t.body.append(data, length);
  if (t.successful && t.hooks->chunk) t.hooks->chunk(length);
  return length;
}

// Only http and https are followed; anything else (file://, ftp://) is the
// address's fault, not the network's.
std::string not_web_address(CURL* c, const std::string& url) {
  const char* target = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || !target || !*target) {
    const char* effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && url != effective)
      target = effective;
  }
  if (target && *target && url != target)
    return "the update server sent the download from " + url + " on to " + target +
           ", and that address is not http or https";
  return "the address " + url + " is not http or https";
}

}  // namespace

std::expected<FetchedBody, std::string> http_get(const std::string& url, std::size_t max_bytes,
                                                 const FetchHooks& hooks) {
  global_init();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::unexpected("error sending request for url (" + url + "): the HTTP library did not start");
  Transfer t{curl.get(), &hooks, max_bytes, {}, false, false, false};
  char reason[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps curl from using signals for its timeouts.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // A server that stops sending ends the transfer instead of holding it.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "tolvik-updater");

  CURLcode done = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (t.too_large) return std::unexpected("the answer from " + url + " is larger than " + std::to_string(max_bytes) + " bytes");
  if (done == CURLE_UNSUPPORTED_PROTOCOL) return std::unexpected(not_web_address(c, url));
  if (done != CURLE_OK) {
    // curl's own error text is preferred when it wrote one. A status of 0 means no answer arrived
    // at all.
    std::string why = reason[0] != '\0' ? reason : curl_easy_strerror(done);
    if (status == 0) return std::unexpected("error sending request for url (" + url + "): " + why);
    return std::unexpected("the download from " + url + " ended early: " + why);
  }
  // An empty body never reaches on_write, so for a 2xx answer without one the started hook is
  // called here instead.
  if (!t.started && status >= 200 && status < 300 && hooks.started) {
    curl_off_t announced = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    hooks.started(announced >= 0 ? std::optional<std::int64_t>(announced) : std::nullopt);
  }
  return FetchedBody{status, std::move(t.body)};
}

}  // namespace tolvik::update
