/*
 * Checks the JSON writers for every model record: conversion to ordered_json, dump_json, and the
 * json_text and append_json_string path. Keys and their order are compared with the type
 * descriptions, so the writers and the catalogue cannot drift apart. Strings from
 * append_json_string are compared byte for byte with the library's output. The cases cover
 * escapes, UTF-8 and bytes that are not UTF-8, at every offset around the eight-byte scanning
 * runs. Long lists are checked on both sides of the point where json_text reserves room.
 */
#include "model/json_write.hpp"

#include <gtest/gtest.h>

#include "model/descriptions.hpp"
#include "model/json_text.hpp"
#include "shared/utf8.hpp"

namespace tolvik::model {
namespace {

// Collects keys in written order, which ordered_json keeps as inserted.
std::vector<std::string> keys_of(const ordered_json& j) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  return keys;
}

// Precondition: the type is in the catalogue, since find_type's result is used without a check.
std::vector<std::string> described_keys(std::string_view type) {
  std::vector<std::string> keys;
  for (const auto& f : desc::find_type(type)->fields) keys.emplace_back(f.key);
  return keys;
}

// Sets only the id, kind, title, ord and times; every optional field keeps its default, so the
// writer's nulls and empty lists show.
Item bare_item() {
  Item item;
  item.id = "itm_0190f1a2b3c4d5e6f708192a3b4c5d6e";
  item.kind = ItemKind::Todo;
  item.title = "买牛奶";
  item.ord = 3;
  item.created_at = "2026-08-01T09:00";
  item.updated_at = "2026-08-01T09:00";
  return item;
}

TEST(JsonWrite, BareItemWritesEveryKeyWithNullsAndEmptyLists) {
  // All twenty keys appear even when empty: absent values are written as null rather than left
  // out, lists as [], and the non-ASCII title stays as raw UTF-8.
  EXPECT_EQ(dump_json(bare_item()),
            R"({"id":"itm_0190f1a2b3c4d5e6f708192a3b4c5d6e","projectId":null,"kind":"todo","title":"买牛奶",)"
            R"("body":"","tagIds":[],"peopleIds":[],"attachments":[],"at":null,"duration":null,"rrule":null,)"
            R"("rruleWarning":null,"reminder":null,"status":"open","starred":false,"ord":3,)"
            R"("createdAt":"2026-08-01T09:00","updatedAt":"2026-08-01T09:00","deletedAt":null,)"
            R"("deletedWithParent":false})");
}

TEST(JsonWrite, FullItemHasTheTwentyKeysInOrderWithTimeFlat) {
  Item item = bare_item();
  item.project_id = "prj_1";
  item.kind = ItemKind::Event;
  item.body = "见 tolvik://person/psn_1";
  item.tag_ids = {"tag_1", "tag_2"};
  item.people_ids = {"psn_1"};
  item.attachments = {Attachment{"att_1", item.id, "a.png", "image/png", 12, "data:image/png;base64,AA", "2026-08-01T09:05"}};
  item.time = ItemTime{"2026-08-02T10:00", 90};
  item.rrule = "FREQ=WEEKLY;BYDAY=MO";
  item.rrule_warning = "could not read";
  item.reminder = Reminder::minutes_before(60);
  item.status = ItemStatus::Cancelled;
  item.ord = -7;
  item.deleted_at = "2026-08-03T08:00";
  item.deleted_with_parent = true;

  // The ordered_json conversion gives the same key order that dump_json writes.
  ordered_json j = item;
  const std::vector<std::string> expected_keys = {
      "id",     "projectId",    "kind",     "title",  "body",    "tagIds", "peopleIds",
      "attachments", "at",     "duration", "rrule",  "rruleWarning", "reminder", "status",
      "starred", "ord",         "createdAt", "updatedAt", "deletedAt", "deletedWithParent"};
  EXPECT_EQ(keys_of(j), expected_keys);
  // ItemTime is written flat as at and duration, with no nested time object.
  EXPECT_FALSE(j.contains("time"));
  EXPECT_EQ(j["projectId"], "prj_1");
  EXPECT_EQ(j["kind"], "event");
  EXPECT_EQ(j["tagIds"], ordered_json::parse(R"(["tag_1","tag_2"])"));
  EXPECT_EQ(j["attachments"][0]["previewUrl"], "data:image/png;base64,AA");
  EXPECT_EQ(j["at"], "2026-08-02T10:00");
  EXPECT_EQ(j["duration"], 90);
  // The reminder carries only the field its rule needs.
  EXPECT_EQ(dump_json(j["reminder"]), R"({"rule":"minutesBefore","minutes":60})");
  EXPECT_EQ(j["status"], "cancelled");
  EXPECT_EQ(j["ord"], -7);
  EXPECT_EQ(j["deletedAt"], "2026-08-03T08:00");
  EXPECT_EQ(j["deletedWithParent"], true);
}

TEST(JsonWrite, ReminderForms) {
  EXPECT_EQ(dump_json(Reminder::on_due()), R"({"rule":"onDue"})");
  EXPECT_EQ(dump_json(Reminder::minutes_before(60)), R"({"rule":"minutesBefore","minutes":60})");
  EXPECT_EQ(dump_json(Reminder::days_before(2)), R"({"rule":"daysBefore","days":2})");
  EXPECT_EQ(dump_json(Reminder::minutes_before(-5)), R"({"rule":"minutesBefore","minutes":-5})");
  // The lowest int64 is written in full, sign included.
  EXPECT_EQ(dump_json(Reminder::days_before(INT64_MIN)),
            R"({"rule":"daysBefore","days":-9223372036854775808})");
}

TEST(JsonWrite, OtherRecords) {
  // The braced values follow the same order as the keys written below, from id to updatedAt.
  Project project{"prj_1", std::nullopt, "家", ContainerStatus::Active, ContainerStatus::Archived,
                  "2026-08-01T09:00", 2, "2026-07-01T09:00", "2026-08-01T09:00"};
  EXPECT_EQ(dump_json(project),
            R"({"id":"prj_1","folderId":null,"name":"家","status":"active","effectiveStatus":"archived",)"
            R"("statusChangedAt":"2026-08-01T09:00","ord":2,"createdAt":"2026-07-01T09:00","updatedAt":"2026-08-01T09:00"})");

  Folder folder{"fld_1", "工作", ContainerStatus::Trashed, "2026-08-01T09:00", true, 0, "c", "u"};
  EXPECT_EQ(dump_json(folder),
            R"({"id":"fld_1","name":"工作","status":"trashed","statusChangedAt":"2026-08-01T09:00",)"
            R"("collapsed":true,"ord":0,"createdAt":"c","updatedAt":"u"})");

  EXPECT_EQ(dump_json(Tag{"tag_1", "急", TagColor::Orange}), R"({"id":"tag_1","name":"急","color":"orange"})");
  EXPECT_EQ(dump_json(Person{"psn_1", "小明"}), R"({"id":"psn_1","name":"小明"})");

  // An unset from is written as null while to keeps its text.
  Change change{"chg_1", "item", "itm_1", "2026-08-01T09:00", "at", std::nullopt, "2026-08-08"};
  EXPECT_EQ(dump_json(change),
            R"({"id":"chg_1","targetKind":"item","targetId":"itm_1","at":"2026-08-01T09:00","field":"at",)"
            R"("from":null,"to":"2026-08-08"})");

  Attachment att{"att_1", "itm_1", "a.pdf", "application/pdf", 1024, std::nullopt, "2026-08-01T09:00"};
  EXPECT_EQ(dump_json(att),
            R"({"id":"att_1","itemId":"itm_1","name":"a.pdf","mime":"application/pdf","size":1024,)"
            R"("previewUrl":null,"addedAt":"2026-08-01T09:00"})");

  ObjectLink link{"lnk_1", "item", "itm_1", "project", "prj_1", "mentions", LinkProvenance::Inferred, "t"};
  EXPECT_EQ(dump_json(link),
            R"({"id":"lnk_1","fromKind":"item","fromId":"itm_1","toKind":"project","toId":"prj_1",)"
            R"("kind":"mentions","provenance":"inferred","createdAt":"t"})");
  EXPECT_EQ(dump_json(ItemLinks{}), R"({"outgoing":[],"incoming":[]})");
  // An ObjectLink inside ItemLinks is written the same as on its own.
  ordered_json links = ItemLinks{{link}, {}};
  EXPECT_EQ(links["outgoing"][0], ordered_json(link));

  EXPECT_EQ(dump_json(ViewPref{"prj_1", "due", "none"}), R"({"scope":"prj_1","sort":"due","group":"none"})");
}

TEST(JsonWrite, DerivedViewsEmbedTheCompleteItem) {
  Item item = bare_item();
  item.time.at = "2026-08-01";
  item.rrule = "FREQ=DAILY";
  const ordered_json item_json = item;

  // Derived views embed the whole item, with the same keys in the same order, not just its id.
  ordered_json occurrence = Occurrence{item, "2026-08-05", true};
  EXPECT_EQ(keys_of(occurrence), (std::vector<std::string>{"item", "at", "fromRecurrence"}));
  EXPECT_EQ(occurrence["item"], item_json);
  EXPECT_EQ(keys_of(occurrence["item"]), keys_of(item_json));
  EXPECT_EQ(occurrence["at"], "2026-08-05");
  EXPECT_EQ(occurrence["fromRecurrence"], true);

  ordered_json row = TodayRow{item, TodayBand::Overdue, false};
  EXPECT_EQ(keys_of(row), (std::vector<std::string>{"item", "band", "fromRecurrence"}));
  EXPECT_EQ(row["item"], item_json);
  EXPECT_EQ(row["band"], "overdue");
}

// The writers and the descriptions the catalogue is built from must agree.
TEST(JsonWrite, KeysMatchTheTypeDescriptions) {
  Item item = bare_item();
  // Default-constructed records suffice: the check is on which keys appear and which are null.
  const std::pair<std::string_view, ordered_json> written[] = {
      {"Item", item},
      {"Project", Project{}},
      {"Folder", Folder{}},
      {"Tag", Tag{}},
      {"Person", Person{}},
      {"ObjectLink", ObjectLink{}},
      {"ItemLinks", ItemLinks{}},
      {"Change", Change{}},
      {"Attachment", Attachment{}},
      {"Occurrence", Occurrence{}},
      {"TodayRow", TodayRow{}},
      {"ViewPref", ViewPref{}},
  };
  for (const auto& [type, j] : written) {
    EXPECT_EQ(keys_of(j), described_keys(type)) << type;
    // Optional fields are exactly the ones written null for a default value.
    for (const auto& f : desc::find_type(type)->fields) {
      EXPECT_EQ(j[std::string(f.key)].is_null(), f.optional) << type << "." << f.key;
    }
  }
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
  Item item = bare_item();
  // Each stray byte becomes one replacement sequence; the truncated sequence in the body becomes
  // one too, and the bytes after it survive.
  item.title = "ok\xff\xfe";
  item.body = std::string("\xe4\xb8", 2) + "tail";  // a truncated sequence
  std::string text;
  // The nlohmann library's default dump throws on invalid UTF-8, so dump_json must write
  // replacements instead of throwing.
  ASSERT_NO_THROW(text = dump_json(item));
  auto back = ordered_json::parse(text);
  EXPECT_EQ(back["title"], "ok\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(back["body"].get<std::string>().substr(0, 3), "\xEF\xBF\xBD");
  EXPECT_TRUE(back["body"].get<std::string>().ends_with("tail"));
  // Non-ASCII text stays as UTF-8 rather than escapes.
  EXPECT_NE(dump_json(Person{"psn_1", "小明"}).find("小明"), std::string::npos);
}

// Every record type is written with exactly its described keys, in their
// order, and each described field's value has the described JSON type.
template <class T>
void expect_written_as_described(std::string_view type, const T& value) {
  SCOPED_TRACE(std::string(type));
  // Goes through json_text rather than the ordered_json conversion, then parses the result back so
  // the checks see JSON types.
  const auto written = ordered_json::parse(json_text(value));
  EXPECT_EQ(keys_of(written), described_keys(type));
  for (const auto& f : desc::find_type(type)->fields) {
    const auto& v = written[std::string(f.key)];
    // Null is allowed only for fields described as optional.
    if (v.is_null()) {
      EXPECT_TRUE(f.optional) << f.key;
      continue;
    }
    // List fields are checked only for being arrays; their element types are not looked at.
    if (f.type.list) {
      EXPECT_TRUE(v.is_array()) << f.key;
      continue;
    }
    switch (f.type.kind) {
      case desc::TypeExpr::Kind::String: EXPECT_TRUE(v.is_string()) << f.key; break;
      case desc::TypeExpr::Kind::Integer: EXPECT_TRUE(v.is_number_integer()) << f.key; break;
      case desc::TypeExpr::Kind::Boolean: EXPECT_TRUE(v.is_boolean()) << f.key; break;
      // A Named type may be written as an object, as records and reminders are, or as a string, as
      // enum words are.
      case desc::TypeExpr::Kind::Named: EXPECT_TRUE(v.is_object() || v.is_string()) << f.key; break;
    }
  }
}

TEST(JsonText, EachRecordIsWrittenWithItsDescribedFields) {
  Item item = bare_item();
  // The reminder is set so the Named field is checked on a real object rather than skipped as
  // null.
  item.reminder = Reminder::on_due();
  expect_written_as_described("Item", item);
  expect_written_as_described("Attachment", Attachment{});
  expect_written_as_described("Project", Project{});
  expect_written_as_described("Folder", Folder{});
  expect_written_as_described("Tag", Tag{});
  expect_written_as_described("Person", Person{});
  expect_written_as_described("ObjectLink", ObjectLink{});
  expect_written_as_described("ItemLinks", ItemLinks{});
  expect_written_as_described("Change", Change{});
  expect_written_as_described("Occurrence", Occurrence{});
  expect_written_as_described("TodayRow", TodayRow{});
  expect_written_as_described("ViewPref", ViewPref{});
}

// Strings come out as the library writes them: the same escapes, UTF-8 kept,
// the same replacement for bytes that are not UTF-8.
TEST(JsonText, StringsAreWrittenAsTheLibraryWritesThem) {
  // Covers empty text, characters that need escaping, control bytes, multi-byte characters, stray
  // and truncated bytes, and other byte sequences that are not valid UTF-8. The control-byte
  // string is built with length 10 so the embedded NUL is kept, and the tenth byte is the
  // literal's closing NUL.
  const std::string texts[] = {
      "",
      "plain",
      "quote \" backslash \\ slash /",
      std::string("\x00\x01\x1f\x7f\b\f\n\r\t", 10),
      "小明 ✓ \xF0\x9F\x98\x80",
      "ok\xff\xfe",
      std::string("\xe4\xb8", 2) + "tail",
      "\xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80 é",
  };
  for (const auto& text : texts) {
    std::string ours;
    // append_json_string adds to the string it is given, so starting from empty makes the result
    // comparable to the whole dump.
    append_json_string(ours, text);
    EXPECT_EQ(ours, dump_json(ordered_json(text))) << text;
  }
}

// Plain ASCII is passed over in runs of eight bytes: a byte that needs
// escaping, a sequence of several bytes or a byte that is not UTF-8 is
// written right at every place in and around such a run, kept as it is
// when asked.
TEST(JsonText, EveryPlaceInARunIsLookedAt) {
  // One piece for each kind of byte the scan must stop on or pass: escapes, control bytes, plain
  // ASCII, multi-byte characters, a stray byte and a truncated sequence.
  const std::string pieces[] = {"\"", "\\", std::string(1, '\0'), "\x1f", "\x7f", " ", "~",
                                "é", "记", "\xF0\x9F\x98\x80", "\xff", "\xe4\xb8"};
  for (std::size_t p = 0; p < std::size(pieces); ++p) {
    // before runs from 0 to 17 with 17 filler bytes in all, so the piece lands at every offset
    // across two eight-byte runs and the tail; at before = 8 it starts the second run.
    for (std::size_t before = 0; before < 18; ++before) {
      const std::string text = std::string(before, 'a') + pieces[p] + std::string(17 - before, 'b');
      SCOPED_TRACE(testing::Message() << "piece " << p << " after " << before << " bytes");
      // A non-empty prefix shows the text is appended after what is already there.
      std::string replaced = "[";
      append_json_string(replaced, text);
      EXPECT_EQ(replaced, "[" + dump_json(ordered_json(text)));
      std::string kept;
      append_json_string(kept, text, NonUtf8::Keep);
      // In Keep mode valid text comes out the same as with replacement; invalid text is written
      // between quotes byte for byte.
      if (shared::utf8::is_valid(text)) {
        EXPECT_EQ(kept, replaced.substr(1));
      } else {
        EXPECT_EQ(kept, "\"" + text + "\"");
      }
    }
  }
}

// A long list reserves its room part-way through; the text is still the
// library's, element for element, on both sides of that point.
TEST(JsonText, LongListsAreWrittenAsTheLibraryWritesThem) {
  std::vector<Item> items;
  // Titles range from 0 to 240 filler bytes plus non-ASCII text, and every third item has tags, so
  // elements differ in length.
  for (int n = 0; n < 300; ++n) {
    Item item = bare_item();
    item.title = std::string(static_cast<std::size_t>(n % 7) * 40, 'x') + "记录 " + std::to_string(n);
    if (n % 3 == 0) item.tag_ids = {"tag_1", "tag_2"};
    items.push_back(std::move(item));
  }
  // Sizes cover an empty list, one element, 128 and 129 next to each other, and the full 300.
  for (std::size_t size : {0u, 1u, 128u, 129u, 300u}) {
    const std::vector<Item> some(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(json_text(some), dump_json(ordered_json(some))) << size;
  }
}

}  // namespace
}  // namespace tolvik::model
