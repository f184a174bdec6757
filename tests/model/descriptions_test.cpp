/*
 * Checks the model's type catalogue: model_types lists each model type once, find_type looks one
 * up by name, and describe renders a field's type as short text. The tests compare the catalogue
 * against the enum arrays and their to_wire words. They also check that every named field type
 * resolves to a catalogue entry. Finally, the doc texts must keep real line breaks and exactly one
 * leading space per line.
 */
#include "model/descriptions.hpp"

#include <gtest/gtest.h>

#include <set>

#include "model/enums.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model::desc {
namespace {

TEST(Descriptions, TheModelTypesEachOnceAndEveryReferenceResolves) {
  // The order is part of the check, not just the set of names.
  const std::vector<std::string_view> expected = {
      "Item",       "ItemKind",       "ItemStatus", "Reminder",   "Project",    "Folder",   "ContainerStatus",
      "Tag",        "TagColor",       "Person",     "ObjectLink", "LinkProvenance", "ItemLinks", "Change",
      "Attachment", "Occurrence",     "TodayRow",   "TodayBand",  "ViewPref"};
  std::vector<std::string_view> names;
  for (const auto& t : model_types()) names.push_back(t.name);
  EXPECT_EQ(names, expected);

  for (const auto& t : model_types()) {
    std::set<std::string_view> keys;
    // Runs over the type's own fields and each variant's fields; a Named type must resolve through
    // find_type, so a misspelt type reference fails here.
    auto check_fields = [&](std::span<const FieldDesc> fields) {
      for (const auto& f : fields) {
        EXPECT_FALSE(f.key.empty()) << t.name;
        if (f.type.kind == TypeExpr::Kind::Named) {
          EXPECT_NE(find_type(f.type.name), nullptr) << t.name << "." << f.key << " -> " << f.type.name;
        }
      }
    };
    check_fields(t.fields);
    // Uniqueness of keys is checked only among the type's own fields; variant fields are checked
    // only for resolving.
    for (const auto& f : t.fields) EXPECT_TRUE(keys.insert(f.key).second) << t.name << "." << f.key;
    for (const auto& v : t.variants) check_fields(v.fields);
  }
  EXPECT_EQ(find_type("ItemTime"), nullptr);  // written flat into Item, not a type of its own
}

// Maps each value of an enum array to its wire word, keeping the array's order.
template <class E, std::size_t N>
std::vector<std::string_view> wire_words(const std::array<E, N>& values) {
  std::vector<std::string_view> words;
  for (E v : values) words.push_back(to_wire(v));
  return words;
}

// Precondition: the type is in the catalogue, since the result of find_type is used without a
// check.
std::vector<std::string_view> described_words(std::string_view type) {
  std::vector<std::string_view> words;
  for (const auto& v : find_type(type)->variants) words.push_back(v.wire);
  return words;
}

TEST(Descriptions, EnumerationsListTheirWireWordsInDeclarationOrder) {
  EXPECT_EQ(described_words("ItemKind"), wire_words(kItemKinds));
  EXPECT_EQ(described_words("ItemStatus"), wire_words(kItemStatuses));
  EXPECT_EQ(described_words("ContainerStatus"), wire_words(kContainerStatuses));
  EXPECT_EQ(described_words("TagColor"), wire_words(kTagColors));
  EXPECT_EQ(described_words("LinkProvenance"), wire_words(kLinkProvenances));
  EXPECT_EQ(described_words("TodayBand"), wire_words(kTodayBands));

  // Reminder is a tagged type: the key named by tag says which variant applies, and each variant
  // lists only its own fields.
  const auto* reminder = find_type("Reminder");
  ASSERT_EQ(reminder->shape, TypeDesc::Shape::Tagged);
  EXPECT_EQ(reminder->tag, "rule");
  ASSERT_EQ(reminder->variants.size(), 3u);
  EXPECT_EQ(reminder->variants[0].wire, "onDue");
  EXPECT_TRUE(reminder->variants[0].fields.empty());
  EXPECT_EQ(reminder->variants[1].fields[0].key, "minutes");
  EXPECT_EQ(reminder->variants[2].fields[0].key, "days");
  EXPECT_EQ(describe(reminder->variants[2].fields[0]), "integer");
}

TEST(Descriptions, DocTextsKeepRealLineBreaksAndLeadingSpaces) {
  const auto* item = find_type("Item");
  EXPECT_EQ(item->doc, " A record: a thing to do, a note about something that happened, or an\n appointment.");
  EXPECT_TRUE(find_type("Project")->doc.empty());
  // Index 11 is tied to Item's field order; asserting the key first stops the doc check from
  // running on the wrong field after a reorder.
  const auto& warning = item->fields[11];
  ASSERT_EQ(warning.key, "rruleWarning");
  // No escaped backslash-n may remain; line breaks in docs must be real newline characters.
  EXPECT_EQ(warning.doc.find("\\n"), std::string_view::npos);

  // Every doc line starts with one space, blank separator lines aside.
  for (const auto& t : model_types()) {
    std::vector<std::string_view> docs = {t.doc};
    for (const auto& f : t.fields) docs.push_back(f.doc);
    for (const auto& v : t.variants) docs.push_back(v.doc);
    for (auto doc : docs) {
      if (doc.empty()) continue;
      std::size_t start = 0;
      // Splits each doc on newlines and checks every line, the last one included; the loop stops
      // once no newline is left.
      while (start <= doc.size()) {
        auto end = doc.find('\n', start);
        auto line = doc.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A blank line passes; any other line needs exactly one leading space, so two spaces fail.
        EXPECT_TRUE(line.empty() || (line.starts_with(' ') && !line.starts_with("  "))) << t.name << ": " << line;
        if (end == std::string_view::npos) break;
        start = end + 1;
      }
    }
  }
  // Index 5 is likewise tied to Change's field order, guarded by the key check.
  const auto& from = find_type("Change")->fields[5];
  ASSERT_EQ(from.key, "from");
  EXPECT_NE(from.doc.find("\"2026-08-01 → 2026-08-08\""), std::string_view::npos);
}

TEST(Descriptions, ShortTypeDescriptors) {
  const auto* item = find_type("Item");
  std::vector<std::string> described;
  for (const auto& f : item->fields) described.push_back(describe(f));
  // Follows Item's field order: optional fields read as the type or null, and list fields end in a
  // bracket pair.
  EXPECT_EQ(described, (std::vector<std::string>{
                           "string", "string | null", "ItemKind", "string", "string", "string[]", "string[]",
                           "Attachment[]", "string | null", "integer | null", "string | null", "string | null",
                           "Reminder | null", "ItemStatus", "boolean", "integer", "string", "string",
                           "string | null", "boolean"}));
  // named and list_of compose, giving the same notation as a described list field.
  EXPECT_EQ(describe(list_of(named("ObjectLink"))), "ObjectLink[]");
}

}  // namespace
}  // namespace tolvik::model::desc
