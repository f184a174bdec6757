// Descriptions of the wire types, kept as data beside the types: each
// record's fields in wire order with their JSON key, type, optionality and
// doc text; each enumeration's values with their wire words and docs. The
// command catalogue and the generated TypeScript client are built from these.
//
// Doc texts are kept exactly as the catalogue carries them: real line breaks,
// each line starting with one space. An empty doc means the item has none.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tolvik::model::desc {

// The type of one field: a text, an integer (signed 64-bit), a number with a
// fraction, a flag, or a reference to a named type; optionally a list of that.
struct TypeExpr {
  enum class Kind { String, Integer, Number, Boolean, Named };
  Kind kind = Kind::String;
  std::string_view name{};  // the referenced type, for Named
  bool list = false;

  constexpr bool operator==(const TypeExpr&) const = default;
};

inline constexpr TypeExpr kString{TypeExpr::Kind::String};
inline constexpr TypeExpr kInteger{TypeExpr::Kind::Integer};
inline constexpr TypeExpr kNumber{TypeExpr::Kind::Number};
inline constexpr TypeExpr kBoolean{TypeExpr::Kind::Boolean};
constexpr TypeExpr named(std::string_view name) { return {TypeExpr::Kind::Named, name, false}; }
constexpr TypeExpr list_of(TypeExpr element) { return {element.kind, element.name, true}; }

struct FieldDesc {
  std::string_view key;  // the camelCase JSON key
  TypeExpr type;
  bool optional = false;  // written as null when absent
  std::string_view doc;
  bool left_out = false;  // with optional: an absent value leaves the key out instead
};

// A field whose key is left out when it has no value.
constexpr FieldDesc omissible(std::string_view key, TypeExpr type, std::string_view doc = {}) {
  return {key, type, true, doc, true};
}

// A value of an enumeration, or a variant of a tagged object (which may carry
// fields besides the tag).
struct VariantDesc {
  std::string_view name;  // PascalCase, as in code
  std::string_view wire;  // the JSON word
  std::string_view doc;
  std::span<const FieldDesc> fields{};
};

struct TypeDesc {
  enum class Shape {
    Record,       // a JSON object of `fields`
    Enumeration,  // a JSON string, one of the `variants`' wire words
    Tagged,       // a JSON object whose `tag` key holds a variant's wire word, then its fields
  };
  std::string_view name;
  std::string_view doc;
  Shape shape = Shape::Record;
  std::span<const FieldDesc> fields{};
  std::span<const VariantDesc> variants{};
  std::string_view tag{};  // Tagged: the key naming the variant
};

// Every type of the record model, each once: Item, ItemKind, ItemStatus,
// Reminder, Project, Folder, ContainerStatus, Tag, TagColor, Person,
// ObjectLink, LinkProvenance, ItemLinks, Change, Attachment, Occurrence,
// TodayRow, TodayBand, ViewPref.
std::span<const TypeDesc> model_types();

// The description named `name`, or null.
const TypeDesc* find_type(std::string_view name);

// A short descriptor: "string", "integer", "boolean", "Attachment",
// "string[]", with " | null" added when optional.
std::string describe(TypeExpr type, bool optional = false);
inline std::string describe(const FieldDesc& field) { return describe(field.type, field.optional); }

}  // namespace tolvik::model::desc
