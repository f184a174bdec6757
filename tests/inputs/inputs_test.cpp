/*
 * Tests the readers that turn decoded call arguments into NewItemInput, ItemPatchInput and
 * SaveItemInput, and the conversions from those into store values. Each input is read either as an
 * object keyed by name or as an array whose positions follow the catalogue's field order, within a
 * fixed minimum and maximum length; any other JSON kind is refused. Refusal tests pin the exact
 * complaint text, including the key it concerns and what was received. Patch tests pin three
 * states per field: a missing key keeps, null clears where the field is nullable and otherwise
 * keeps, and a value sets. The last test checks that the catalogue descriptions list fields in
 * wire order with their optional flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/inputs.hpp"
#include "commands/json_decode.hpp"
#include "commands/save_item.hpp"

namespace tolvik::commands {
namespace {

using item::KeepOrSet;
using item::PatchField;
using model::ItemKind;
using model::ItemStatus;
using model::Reminder;

// Decoded the way every call's arguments are.
Json parse(const std::string& text) { return decode_json(text).value(); }

// ---- NewItemInput ---------------------------------------------------------------

TEST(NewItemInputReader, KindAndTitleAreAWholeInput) {
  // The smallest accepted object: only kind and title are required.
  auto read = read_new_item_input(parse(R"({"kind":"todo","title":"x"})"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (NewItemInput{.kind = ItemKind::Todo, .title = "x"}));

  // Converted for the store: the inbox, an empty body, no time, no rule, no
  // reminder, the end of the list.
  auto item = to_new_item(*read);
  // Every optional stays empty rather than being given a default value. The one exception is body,
  // which becomes the empty string.
  EXPECT_FALSE(item.project_id);
  EXPECT_EQ(item.body, "");
  EXPECT_FALSE(item.at);
  EXPECT_FALSE(item.duration);
  EXPECT_FALSE(item.rrule);
  EXPECT_FALSE(item.reminder);
  EXPECT_FALSE(item.ord);
}

TEST(NewItemInputReader, EveryFieldByKey) {
  // Every key at once. ord is INT64_MIN, -9223372036854775808, to show that the lowest signed
  // 64-bit value is read exactly. The reminder object with rule minutesBefore and minutes 10
  // becomes Reminder::minutes_before(10).
  auto read = read_new_item_input(parse(R"({"projectId":"prj_1","kind":"event","title":"t","body":"b",
      "at":"2026-08-01T09:00","duration":30,"rrule":"FREQ=DAILY","reminder":{"rule":"minutesBefore","minutes":10},
      "ord":-9223372036854775808})"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (NewItemInput{.project_id = "prj_1",
                                 .kind = ItemKind::Event,
                                 .title = "t",
                                 .body = "b",
                                 .at = "2026-08-01T09:00",
                                 .duration = 30,
                                 .rrule = "FREQ=DAILY",
                                 .reminder = Reminder::minutes_before(10),
                                 .ord = INT64_MIN}));
  auto item = to_new_item(*read);
  EXPECT_EQ(item.body, "b");
  EXPECT_EQ(item.project_id, "prj_1");
  EXPECT_EQ(item.ord, INT64_MIN);
}

TEST(NewItemInputReader, NullMeansNoneWhereAllowed) {
  // Null is accepted for each nullable key and reads the same as leaving the key out. body is
  // absent here because a null body is refused, as the refusals below show.
  auto read = read_new_item_input(parse(
      R"({"projectId":null,"kind":"note","title":"x","at":null,"duration":null,"rrule":null,"reminder":null,"ord":null})"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (NewItemInput{.kind = ItemKind::Note, .title = "x"}));
}

TEST(NewItemInputReader, UnknownKeysAreIgnoredAndTheLastOfARepeatedKeyCounts) {
  // Keys are case-sensitive, so "Title":5 is an unknown key and is ignored rather than refused as
  // the wrong type.
  auto read = read_new_item_input(parse(R"({"kind":"todo","title":"x","color":"red","Title":5})"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->title, "x");

  // With a repeated key the last value wins, giving "y".
  read = read_new_item_input(parse(R"({"kind":"todo","title":"x","title":"y"})"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->title, "y");
}

TEST(NewItemInputReader, ArrayForm) {
  // Array positions follow the object's field order: projectId, kind, title, body, at, duration,
  // rrule, reminder, ord. The first three must be present and trailing ones may be left off.
  auto read = read_new_item_input(parse(R"(["prj_1","note","x"])"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (NewItemInput{.project_id = "prj_1", .kind = ItemKind::Note, .title = "x"}));

  // All nine positions filled. Nulls stand for absent nullable fields, and position 8 is the
  // reminder object, read the same as under its key.
  read = read_new_item_input(parse(R"([null,"todo","x","b",null,null,null,{"rule":"onDue"},4])"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (NewItemInput{.kind = ItemKind::Todo, .title = "x", .body = "b", .reminder = Reminder::on_due(),
                                 .ord = 4}));
}

TEST(NewItemInputReader, Refusals) {
  struct Case {
    std::string json;
    std::string complaint;
  };
  // Each key's complaint is prefixed with that key. body may be absent but not null. An unknown
  // kind word lists the choices, while null adds ", got null". Any number written with a fraction
  // or exponent counts as fractional even when whole (30.0, 1e3). Values just outside the signed
  // 64-bit range (INT64_MAX + 1, INT64_MIN - 1), a 20-digit number and -1e999 all get the range
  // complaint instead. Arrays must hold 3 to 9 elements, and their elements are checked like keyed
  // values.
  const std::vector<Case> cases = {
      {R"({"kind":"todo","title":"x","body":null})", "`body`: expected a string, got null"},
      {R"({"title":"x"})", "missing key `kind`"},
      {R"({})", "missing key `kind`"},
      {R"({"kind":"todo"})", "missing key `title`"},
      {R"({"kind":"task","title":"x"})", "`kind`: expected one of \"todo\", \"note\", \"event\""},
      {R"({"kind":null,"title":"x"})", "`kind`: expected one of \"todo\", \"note\", \"event\", got null"},
      {R"({"kind":"todo","title":null})", "`title`: expected a string, got null"},
      {R"({"kind":"todo","title":"x","duration":30.5})",
       "`duration`: expected an integer, got a fractional number"},
      {R"({"kind":"todo","title":"x","duration":30.0})",
       "`duration`: expected an integer, got a fractional number"},
      {R"({"kind":"todo","title":"x","duration":"30"})", "`duration`: expected an integer, got string"},
      {R"({"kind":"todo","title":"x","ord":9223372036854775808})",
       "`ord`: integer does not fit a signed 64-bit value"},
      {R"({"kind":"todo","title":"x","ord":-9223372036854775809})",
       "`ord`: integer does not fit a signed 64-bit value"},
      {R"({"kind":"todo","title":"x","ord":99999999999999999999})",
       "`ord`: integer does not fit a signed 64-bit value"},
      {R"({"kind":"todo","title":"x","ord":-1e999})", "`ord`: integer does not fit a signed 64-bit value"},
      {R"({"kind":"todo","title":"x","ord":1e3})", "`ord`: expected an integer, got a fractional number"},
      {R"({"kind":"todo","title":"x","projectId":7})", "`projectId`: expected a string, got number"},
      {R"({"kind":"todo","title":"x","reminder":{"rule":"minutesBefore"}})", "`reminder`: missing key `minutes`"},
      {R"({"kind":"todo","title":"x","reminder":"onDue"})", "`reminder`: expected an object, got string"},
      {R"(["prj_1","note"])", "NewItemInput as an array needs at least 3 elements, got 2"},
      {R"([])", "NewItemInput as an array needs at least 3 elements, got 0"},
      {R"([null,"todo","x",null,null,null,null,null,null,null])",
       "NewItemInput as an array has at most 9 elements, got 10"},
      {R"([null,"todo","x",null])", "`body`: expected a string, got null"},
      {R"("todo")", "expected NewItemInput as an object or array, got string"},
      {R"(null)", "expected NewItemInput as an object or array, got null"},
  };
  // Each case must fail, and with exactly the listed text; SCOPED_TRACE prints the input that
  // broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_new_item_input(parse(c.json));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.complaint);
  }
}

// ---- ItemPatchInput ----------------------------------------------------------------

TEST(ItemPatchInputReader, MissingKeepsNullClearsOrKeepsValueSets) {
  struct Case {
    std::string json;
    ItemPatchInput expected;
  };
  // title, body, status and starred can only be kept or set, so null keeps them. projectId, at,
  // duration, rrule and reminder can also be cleared, so null clears them. An empty array is the
  // empty patch. In array form position 1 is projectId and position 2 is title, and nine nulls
  // clear exactly the five nullable fields. "body":"" sets the empty string, which differs from
  // keep.
  const std::vector<Case> cases = {
      {R"({})", {}},
      {R"([])", {}},
      {R"({"title":null,"body":null,"status":null,"starred":null})", {}},
      {R"({"at":null})", {.at = PatchField<std::string>::clear()}},
      {R"({"at":null,"duration":null})",
       {.at = PatchField<std::string>::clear(), .duration = PatchField<std::int64_t>::clear()}},
      {R"({"projectId":null})", {.project_id = PatchField<std::string>::clear()}},
      {R"({"projectId":"prj_1","rrule":null,"reminder":null})",
       {.project_id = PatchField<std::string>::set("prj_1"), .rrule = PatchField<std::string>::clear(),
        .reminder = PatchField<Reminder>::clear()}},
      {R"({"title":"t","body":"","at":"2026-08-01","duration":1440,"rrule":"FREQ=WEEKLY",
           "reminder":{"rule":"daysBefore","days":2},"status":"done","starred":true})",
       {.title = KeepOrSet<std::string>::set("t"),
        .body = KeepOrSet<std::string>::set(""),
        .at = PatchField<std::string>::set("2026-08-01"),
        .duration = PatchField<std::int64_t>::set(1440),
        .rrule = PatchField<std::string>::set("FREQ=WEEKLY"),
        .reminder = PatchField<Reminder>::set(Reminder::days_before(2)),
        .status = KeepOrSet<ItemStatus>::set(ItemStatus::Done),
        .starred = KeepOrSet<bool>::set(true)}},
      // Array form: a null element clears the nullable fields and keeps the others.
      {R"([null])", {.project_id = PatchField<std::string>::clear()}},
      {R"([null,null,null,null,null,null,null,null,null])",
       {.project_id = PatchField<std::string>::clear(),
        .at = PatchField<std::string>::clear(),
        .duration = PatchField<std::int64_t>::clear(),
        .rrule = PatchField<std::string>::clear(),
        .reminder = PatchField<Reminder>::clear()}},
      {R"(["prj_2","t"])",
       {.project_id = PatchField<std::string>::set("prj_2"), .title = KeepOrSet<std::string>::set("t")}},
      {R"({"starred":false,"unknown":[1,2]})", {.starred = KeepOrSet<bool>::set(false)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_item_patch_input(parse(c.json));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, c.expected);
  }
}

TEST(ItemPatchInputReader, MapsOneToOneOntoTheStorePatch) {
  auto read = read_item_patch_input(parse(R"({"projectId":null,"title":"t","duration":5,"status":"open"})"));
  ASSERT_TRUE(read) << read.error();
  // to_item_patch carries each state across field by field; projectId lands in the store patch's
  // project field.
  auto patch = to_item_patch(*read);
  EXPECT_EQ(patch.project, PatchField<std::string>::clear());
  EXPECT_EQ(patch.title, KeepOrSet<std::string>::set("t"));
  EXPECT_TRUE(patch.body.is_keep());
  EXPECT_TRUE(patch.at.is_keep());
  EXPECT_EQ(patch.duration, PatchField<std::int64_t>::set(5));
  EXPECT_TRUE(patch.rrule.is_keep());
  EXPECT_TRUE(patch.reminder.is_keep());
  EXPECT_EQ(patch.status, KeepOrSet<ItemStatus>::set(ItemStatus::Open));
  EXPECT_TRUE(patch.starred.is_keep());
  // An input with every field kept converts to a store patch whose empty() is true.
  EXPECT_TRUE(to_item_patch(ItemPatchInput{}).empty());
}

TEST(ItemPatchInputReader, Refusals) {
  struct Case {
    std::string json;
    std::string complaint;
  };
  const std::vector<Case> cases = {
      {R"({"status":"Open"})", "`status`: expected one of \"open\", \"done\", \"scheduled\", \"cancelled\""},
      {R"({"starred":1})", "`starred`: expected a boolean, got number"},
      {R"({"duration":1.5})", "`duration`: expected an integer, got a fractional number"},
      {R"({"duration":18446744073709551615})", "`duration`: integer does not fit a signed 64-bit value"},
      {R"({"title":7})", "`title`: expected a string, got number"},
      {R"([null,null,null,null,null,null,null,null,null,null])",
       "ItemPatchInput as an array has at most 9 elements, got 10"},
      {R"(true)", "expected ItemPatchInput as an object or array, got boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_item_patch_input(parse(c.json));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.complaint);
  }
}

// ---- SaveItemInput -------------------------------------------------------------------

using commands::read_save_item_input;
using commands::SaveItemInput;

TEST(SaveItemInputReader, EachPartOptional) {
  struct Case {
    std::string json;
    SaveItemInput expected;
  };
  // The four parts are patch, tagIds, peopleIds and deleted, and null for any of them equals
  // absent. An empty tagIds list is kept as an empty list, which differs from absent. In the array
  // form, the nested [null] is itself a patch in array form and clears projectId.
  const std::vector<Case> cases = {
      {R"({})", {}},
      {R"([])", {}},
      {R"({"patch":null,"tagIds":null,"peopleIds":null,"deleted":null})", {}},
      {R"({"tagIds":[]})", {.tag_ids = std::vector<std::string>{}}},
      {R"({"deleted":true})", {.deleted = true}},
      {R"({"patch":{}})", {.patch = ItemPatchInput{}}},
      {R"({"patch":{"at":null},"peopleIds":["psn_1","psn_2"]})",
       {.patch = ItemPatchInput{.at = PatchField<std::string>::clear()},
        .people_ids = std::vector<std::string>{"psn_1", "psn_2"}}},
      {R"([[null],["tag_1"],null,false])",
       {.patch = ItemPatchInput{.project_id = PatchField<std::string>::clear()},
        .tag_ids = std::vector<std::string>{"tag_1"},
        .deleted = false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_save_item_input(parse(c.json));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, c.expected);
  }
}

TEST(SaveItemInputReader, AnAbsentOrNullPatchIsTheEmptyPatch) {
  // With no patch given, to_item_save uses the empty store patch. Lists and deleted are carried
  // over as they are, so an absent peopleIds stays absent.
  auto save = commands::to_item_save(SaveItemInput{.tag_ids = std::vector<std::string>{}, .deleted = true});
  EXPECT_TRUE(save.patch.empty());
  EXPECT_EQ(save.tag_ids, std::vector<std::string>{});
  EXPECT_FALSE(save.people_ids);
  EXPECT_EQ(save.deleted, true);

  // A patch given alone leaves tag_ids and deleted absent in the result.
  save = commands::to_item_save(SaveItemInput{.patch = ItemPatchInput{.title = KeepOrSet<std::string>::set("t")}});
  EXPECT_EQ(save.patch.title, KeepOrSet<std::string>::set("t"));
  EXPECT_FALSE(save.tag_ids);
  EXPECT_FALSE(save.deleted);
}

TEST(SaveItemInputReader, Refusals) {
  struct Case {
    std::string json;
    std::string complaint;
  };
  const std::vector<Case> cases = {
      {R"({"tagIds":["tag_1",2]})", "`tagIds`: expected a string in the list, got number"},
      {R"({"peopleIds":"psn_1"})", "`peopleIds`: expected a list of strings, got string"},
      {R"({"deleted":"yes"})", "`deleted`: expected a boolean, got string"},
      {R"({"patch":{"starred":"no"}})", "`patch`: `starred`: expected a boolean, got string"},
      {R"({"patch":7})", "`patch`: expected ItemPatchInput as an object or array, got number"},
      {R"([null,null,null,null,null])", "SaveItemInput as an array has at most 4 elements, got 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_save_item_input(parse(c.json));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.complaint);
  }
}

// ---- catalogue descriptions ------------------------------------------------------------

TEST(InputDescriptions, FieldsInWireOrderWithWhatMayBeLeftOut) {
  // Only the two item inputs are listed here; SaveItemInput is described separately below.
  auto types = input_types();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].name, "NewItemInput");
  EXPECT_EQ(types[1].name, "ItemPatchInput");
  std::vector<std::string> keys;
  std::vector<bool> optional;
  for (const auto& f : types[0].fields) {
    keys.emplace_back(f.key);
    optional.push_back(f.optional);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"projectId", "kind", "title", "body", "at", "duration", "rrule",
                                            "reminder", "ord"}));
  // Only kind and title are required, matching the object reader.
  EXPECT_EQ(optional, (std::vector<bool>{true, false, false, true, true, true, true, true, true}));
  // Doc texts are compared verbatim, including the leading space at the start of each line.
  EXPECT_EQ(types[0].fields[8].doc, " Where it lands. Absent means the end of the list.");
  EXPECT_EQ(types[1].doc,
            " The fields of a record that a save can change.\n\n"
            " Leave a key out to mean \"don't touch it\". Send it as `null` to clear it.\n"
            " Both are meaningful, which is why the nullable fields are wrapped twice.");

  auto save = commands::save_input_types();
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].name, "SaveItemInput");
  ASSERT_EQ(save[0].fields.size(), 4u);
  // The save input refers to the patch by its type name and describes tagIds as a list of strings.
  EXPECT_EQ(save[0].fields[0].type, model::desc::named("ItemPatchInput"));
  EXPECT_EQ(save[0].fields[1].type, model::desc::list_of(model::desc::kString));
}

}  // namespace
}  // namespace tolvik::commands
