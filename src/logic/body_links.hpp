// Finding the records, projects and people a Markdown body mentions through
// "tolvik://KIND/ID" links.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvik::logic::body_links {

struct Mention {
  std::string id;         // the whole identifier, prefix included
  std::string_view kind;  // "item", "project" or "person" (static text)

  bool operator==(const Mention&) const = default;
};

// Mentions in order of first appearance, each identifier once. The kind
// comes from the identifier's prefix, not from the link's kind segment.
// Nothing here checks that the targets exist.
std::vector<Mention> mentioned_refs(std::string_view body);

}  // namespace tolvik::logic::body_links
