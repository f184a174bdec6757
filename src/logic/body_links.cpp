#include "logic/body_links.hpp"

#include <algorithm>
#include <optional>

namespace tolvik::logic::body_links {
namespace {

constexpr std::string_view kScheme = "tolvik://";

bool ends_token(char c) { return c == ' ' || c == '"' || c == '\n' || c == ')'; }

bool is_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::optional<std::string_view> kind_of_prefix(std::string_view id) {
  const std::string_view prefix = id.substr(0, 4);
  if (prefix == "itm_") return "item";
  if (prefix == "prj_") return "project";
  if (prefix == "psn_") return "person";
  return std::nullopt;
}

// The mention a token (the text after the scheme) makes, if any.
std::optional<Mention> mention_in(std::string_view token) {
  const std::size_t slash = token.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // For "item/itm_ab12" the id is "itm_ab12"; a token with no slash gives no mention.
  const std::string_view id = token.substr(slash + 1);  // the kind segment is not read
  const auto kind = kind_of_prefix(id);
  // The identifier needs at least one character after its four-character prefix, so a bare "itm_"
  // is rejected.
  if (!kind || id.size() <= 4) return std::nullopt;
  // One stray character, such as a trailing full stop, rejects the whole token rather than
  // trimming it.
  if (!std::all_of(id.begin() + 4, id.end(), is_id_char)) return std::nullopt;
  return Mention{std::string(id), *kind};
}

}  // namespace

std::vector<Mention> mentioned_refs(std::string_view body) {
  std::vector<Mention> mentions;
  std::size_t pos = 0;
  while ((pos = body.find(kScheme, pos)) != std::string_view::npos) {
    const std::size_t begin = pos + kScheme.size();
    std::size_t end = begin;
    while (end < body.size() && !ends_token(body[end])) ++end;
    if (auto mention = mention_in(body.substr(begin, end - begin))) {
      // The duplicate check is a linear scan by id, so the first mention's kind and position win.
      const bool seen = std::any_of(mentions.begin(), mentions.end(),
                                    [&](const Mention& m) { return m.id == mention->id; });
      if (!seen) mentions.push_back(std::move(*mention));
    }
    // Scanning resumes after the token, so a scheme inside a rejected token is not searched again.
    pos = end;
  }
  return mentions;
}

}  // namespace tolvik::logic::body_links
