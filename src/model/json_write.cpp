/*
 * Each to_json overload here renders its value through JsonText into text and parses that text
 * back into an ordered_json, so a document carries exactly the keys and key order of the text
 * form. dump_json turns a document back into compact wire text.
 */
#include "model/json_write.hpp"

#include "model/json_text.hpp"

namespace tolvik::model {

namespace {

// The document form is read back from the text form, so both carry the
// same keys in the same order from the one field list per type.
template <class T>
void from_text(ordered_json& j, const T& v) {
  // ordered_json keeps object keys in the order the text gives them, which is what lets the
  // document match the field order of the text.
  j = ordered_json::parse(json_text(v));
}

}  // namespace

void to_json(ordered_json& j, ItemKind v) { from_text(j, v); }
void to_json(ordered_json& j, ItemStatus v) { from_text(j, v); }
void to_json(ordered_json& j, ContainerStatus v) { from_text(j, v); }
void to_json(ordered_json& j, TagColor v) { from_text(j, v); }
void to_json(ordered_json& j, LinkProvenance v) { from_text(j, v); }
void to_json(ordered_json& j, TodayBand v) { from_text(j, v); }
void to_json(ordered_json& j, const Reminder& v) { from_text(j, v); }
void to_json(ordered_json& j, const Attachment& v) { from_text(j, v); }
void to_json(ordered_json& j, const Item& v) { from_text(j, v); }
void to_json(ordered_json& j, const Project& v) { from_text(j, v); }
void to_json(ordered_json& j, const Folder& v) { from_text(j, v); }
void to_json(ordered_json& j, const Tag& v) { from_text(j, v); }
void to_json(ordered_json& j, const Person& v) { from_text(j, v); }
void to_json(ordered_json& j, const ObjectLink& v) { from_text(j, v); }
void to_json(ordered_json& j, const ItemLinks& v) { from_text(j, v); }
void to_json(ordered_json& j, const Change& v) { from_text(j, v); }
void to_json(ordered_json& j, const Occurrence& v) { from_text(j, v); }
void to_json(ordered_json& j, const TodayRow& v) { from_text(j, v); }
void to_json(ordered_json& j, const ViewPref& v) { from_text(j, v); }

std::string dump_json(const ordered_json& j) {
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace tolvik::model
