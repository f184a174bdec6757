/*
 * Checks the JSON readers, each of which takes a parsed nlohmann value and returns either the
 * model value or an error text. read_int64 takes only whole numbers inside the signed 64-bit
 * range. The enum readers accept only exact wire words, and anything else as JSON is refused.
 * read_reminder picks the fields to read by its rule key and ignores keys that rule does not use.
 * The last test shows the readers accept the order-keeping json type as well.
 */
#include "model/json_read.hpp"

#include <gtest/gtest.h>

namespace tolvik::model {
namespace {

using nlohmann::json;

TEST(JsonRead, Int64AcceptsOnlyWholeNumbersThatFit) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> expected;  // none = refused
  };
  // Both ends of the int64 range pass and one past either end fails. So does text the parser
  // stores as unsigned or as a float, any number written with a decimal point or exponent even if
  // whole, and strings, null, booleans and arrays.
  const Case cases[] = {
      {"0", 0},
      {"60", 60},
      {"-5", -5},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},   // unsigned, one past the top
      {"18446744073709551615", std::nullopt},  // would wrap to -1
      {"18446744073709551616", std::nullopt},  // parsed as a float
      {"-9223372036854775809", std::nullopt},
      {"5.0", std::nullopt},
      {"5.5", std::nullopt},
      {"1e3", std::nullopt},
      {"\"5\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"[5]", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = read_int64(json::parse(c.text));
    if (c.expected) {
      EXPECT_EQ(r, *c.expected) << c.text;
    } else {
      EXPECT_FALSE(r.has_value()) << c.text;
      // The error text is looked at only when the read failed, so a wrongly accepted value does
      // not reach error().
      if (!r) {
        EXPECT_FALSE(r.error().empty()) << c.text;
      }
    }
  }
  // The unsigned value that would wrap to -1 gets its own message rather than a generic type
  // error.
  EXPECT_EQ(read_int64(json::parse("18446744073709551615")).error(),
            "integer does not fit a signed 64-bit value");
}

TEST(JsonRead, WireWordsAreExact) {
  EXPECT_EQ(read_item_kind(json("note")), ItemKind::Note);
  EXPECT_EQ(read_item_status(json("scheduled")), ItemStatus::Scheduled);
  EXPECT_EQ(read_container_status(json("active")), ContainerStatus::Active);
  EXPECT_EQ(read_container_status(json("trashed")), ContainerStatus::Trashed);
  EXPECT_EQ(read_tag_color(json("pink")), TagColor::Pink);

  // Refusal covers JSON values of the wrong type, not just wrong words.
  for (const char* text : {R"("Todo")", R"("task")", R"("")", "0", "null", R"(["todo"])", R"({"kind":"todo"})"}) {
    EXPECT_FALSE(read_item_kind(json::parse(text)).has_value()) << text;
  }
  for (const char* text : {R"("Open")", R"("canceled")", "1", "null"}) {
    EXPECT_FALSE(read_item_status(json::parse(text)).has_value()) << text;
  }
  // The stored words are not wire words.
  for (const char* text : {R"("Active")", R"("Archived")", R"("Trashed")", R"("ACTIVE")", "0"}) {
    EXPECT_FALSE(read_container_status(json::parse(text)).has_value()) << text;
  }
  for (const char* text : {R"("Blue")", R"("red")", R"("#0000ff")", "2"}) {
    EXPECT_FALSE(read_tag_color(json::parse(text)).has_value()) << text;
  }
  // A wrong word gets just the list of allowed words; a value that is not a string also names the
  // JSON type it got.
  EXPECT_EQ(read_container_status(json("Active")).error(),
            R"(expected one of "active", "archived", "trashed")");
  EXPECT_EQ(read_tag_color(json(3)).error(),
            R"(expected one of "blue", "purple", "teal", "orange", "pink", "green", got number)");
}

TEST(JsonRead, OptionalItemStatus) {
  using Read = JsonRead<std::optional<ItemStatus>>;
  // Null reads as a successful empty optional, unlike the plain status reader, which refuses null.
  EXPECT_EQ(read_optional_item_status(json(nullptr)), Read(std::nullopt));
  EXPECT_EQ(read_optional_item_status(json("done")), Read(ItemStatus::Done));
  EXPECT_FALSE(read_optional_item_status(json("Done")).has_value());
  EXPECT_FALSE(read_optional_item_status(json(false)).has_value());
}

TEST(JsonRead, ReminderObjects) {
  struct Case {
    const char* text;
    std::optional<Reminder> expected;  // none = refused
  };
  // Only the field named by the rule is read, so extra keys, even of the wrong type, are ignored.
  // A missing, null, fractional, string or out-of-range required field refuses the whole object.
  // Zero and negative values are kept. The rule word must be the exact wire word, and when a key
  // repeats the parsed value is the last one.
  const Case cases[] = {
      {R"({"rule":"onDue"})", Reminder::on_due()},
      {R"({"rule":"onDue","minutes":5})", Reminder::on_due()},
      {R"({"rule":"onDue","minutes":"x","days":null})", Reminder::on_due()},
      {R"({"minutes":60,"rule":"minutesBefore"})", Reminder::minutes_before(60)},
      {R"({"rule":"minutesBefore","minutes":-5})", Reminder::minutes_before(-5)},
      {R"({"rule":"minutesBefore","minutes":0,"days":3})", Reminder::minutes_before(0)},
      {R"({"rule":"daysBefore","days":2})", Reminder::days_before(2)},
      {R"({"rule":"minutesBefore","minutes":1,"minutes":7})", Reminder::minutes_before(7)},  // last one counts
      {R"({"rule":"minutesBefore"})", std::nullopt},
      {R"({"rule":"minutesBefore","days":2})", std::nullopt},
      {R"({"rule":"daysBefore","minutes":2})", std::nullopt},
      {R"({"rule":"minutesBefore","minutes":5.0})", std::nullopt},
      {R"({"rule":"minutesBefore","minutes":"5"})", std::nullopt},
      {R"({"rule":"minutesBefore","minutes":null})", std::nullopt},
      {R"({"rule":"daysBefore","days":9223372036854775808})", std::nullopt},
      {R"({"rule":"on_due"})", std::nullopt},
      {R"({"rule":"OnDue"})", std::nullopt},
      {R"({"rule":"hoursBefore","hours":1})", std::nullopt},
      {R"({"rule":null})", std::nullopt},
      {R"({"rule":1})", std::nullopt},
      {R"({"minutes":5})", std::nullopt},
      {R"({})", std::nullopt},
      {R"("onDue")", std::nullopt},
      {R"(["onDue"])", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = read_reminder(json::parse(c.text));
    if (c.expected) {
      EXPECT_EQ(r, *c.expected) << c.text;
    } else {
      EXPECT_FALSE(r.has_value()) << c.text;
    }
  }
  // Errors name the missing key, or the key and why its value was refused.
  EXPECT_EQ(read_reminder(json::parse(R"({"rule":"minutesBefore"})")).error(), "missing key `minutes`");
  EXPECT_EQ(read_reminder(json::parse(R"({"rule":"minutesBefore","minutes":5.0})")).error(),
            "`minutes`: expected an integer, got a fractional number");
}

TEST(JsonRead, OrderedJsonReadsTheSame) {
  // The same readers take nlohmann::ordered_json and give the same results, range checks included.
  auto j = nlohmann::ordered_json::parse(R"({"rule":"daysBefore","days":2})");
  EXPECT_EQ(read_reminder(j), Reminder::days_before(2));
  EXPECT_EQ(read_item_kind(nlohmann::ordered_json("event")), ItemKind::Event);
  EXPECT_FALSE(read_int64(nlohmann::ordered_json::parse("18446744073709551615")).has_value());
}

}  // namespace
}  // namespace tolvik::model
