/*
 * Checks mentioned_refs, which scans a note body for links in the app's link scheme and returns
 * each referenced id once, in first-seen order. Each id gets a kind taken from its prefix: itm_
 * gives item, prj_ project and psn_ person. Each Case row pairs a body with the mentions it must
 * yield, and the whole vector is compared, so order and de-duplication both count.
 */
#include "logic/body_links.hpp"

#include <gtest/gtest.h>

namespace tolvik::logic::body_links {
namespace {

// kItem and kOther differ only in their last digits, so they must come out as two separate
// mentions rather than one.
const std::string kItem = "itm_0190f3a2b4c57d8e9f00112233445566";
const std::string kOther = "itm_0190f3a2b4c57d8e9f00112233445577";
// kProject and kPerson reuse kItem's digits and differ only in the prefix, which lets rows show
// that the kind follows the prefix and not the link's path segment.
const std::string kProject = "prj_0190f3a2b4c57d8e9f00112233445566";
const std::string kPerson = "psn_0190f3a2b4c57d8e9f00112233445566";

struct Case {
  const char* name;
  std::string body;
  std::vector<Mention> expected;
};

// Rows pin where a token ends. Space, double quote, line feed and closing parenthesis end it. Tab,
// carriage return, comma and full stop stay inside the token, which then fails the id check. A
// second slash, upper-case prefix, non-ASCII letter or unknown prefix also yields nothing.
TEST(MentionedRefsTest, FindsMentionsInOrder) {
  const Case cases[] = {
      {"item then person, repeat skipped",
       "See [a](tolvik://task/" + kItem + ") with [b](tolvik://person/" + kPerson + ") and [c](tolvik://note/" + kItem +
           ")",
       {{kItem, "item"}, {kPerson, "person"}}},
      {"kind comes from the prefix", "tolvik://project/" + kPerson + " tolvik://person/" + kProject,
       {{kPerson, "person"}, {kProject, "project"}}},
      {"any kind segment", "tolvik://event/" + kItem + "\ntolvik:///" + kOther, {{kItem, "item"}, {kOther, "item"}}},
      {"ends at space, quote, line feed, parenthesis",
       "tolvik://a/" + kItem + "\"x tolvik://a/" + kOther + ")y tolvik://a/" + kProject + "\nz tolvik://a/" +
           kPerson + " w",
       {{kItem, "item"}, {kOther, "item"}, {kProject, "project"}, {kPerson, "person"}}},
      {"at the very end", "x tolvik://task/" + kItem, {{kItem, "item"}}},
      {"full stop belongs to the token", "tolvik://task/" + kItem + ".", {}},
      {"tab does not end a token", "tolvik://task/" + kItem + "\tmore", {}},
      {"carriage return does not end a token", "tolvik://task/" + kItem + "\r\n", {}},
      {"comma does not end a token", "tolvik://task/" + kItem + ", tolvik://task/" + kOther, {{kOther, "item"}}},
      {"bare prefix", "tolvik://task/itm_ tolvik://task/itm_)", {}},
      {"no slash after the kind", "tolvik://" + kItem, {}},
      {"second slash", "tolvik://task/" + kItem + "/x", {}},
      {"other prefix", "tolvik://folder/fld_0190f3a2 tolvik://tag/tag_1 tolvik://task/ITM_1", {}},
      {"non-ASCII letter", "tolvik://task/itm_ab\u00e9", {}},
      {"scheme is case-sensitive", "Tolvik://task/" + kItem + " TOLVIK://task/" + kOther, {}},
      {"underscore and letters allowed", "tolvik://x/psn_A_b_9", {{"psn_A_b_9", "person"}}},
      {"empty token then mention", "tolvik:// tolvik://tolvik://task/" + kItem, {}},
      {"empty token before quote", "tolvik://\"tolvik://t/" + kItem, {{kItem, "item"}}},
      {"nothing", "no links here", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(mentioned_refs(c.body), c.expected) << c.name;
}

}  // namespace
}  // namespace tolvik::logic::body_links
