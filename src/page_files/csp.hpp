// The content security policy both pages are served with.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tolvik::page_files {

// The policy, with each address in `connect_addresses` (for example the test
// service's address setting) reduced to its origin and allowed in
// connect-src. An address that is not a plain http or https address fails,
// so a setting can never add directives of its own.
std::expected<std::string, std::string> content_security_policy(
    std::span<const std::string> connect_addresses = {});

// "scheme://host[:port]" of an http or https address.
std::expected<std::string, std::string> web_origin(std::string_view address);

}  // namespace tolvik::page_files
