// How the catalogue describes the type of an argument or a result: texts,
// numbers, flags, lists, optional values, fixed pairs and references to the
// named types of the type collection.
#pragma once

#include <string_view>
#include <vector>

namespace tolvik::commands {

struct TypeRef {
  enum class Kind { String, Integer, Number, Boolean, Null, Named, List, Optional, Pair };
  Kind kind = Kind::Null;
  std::string_view name{};      // Named
  std::vector<TypeRef> items{};  // List and Optional: one; Pair: two

  static TypeRef string() { return {Kind::String}; }
  static TypeRef integer() { return {Kind::Integer}; }
  static TypeRef number() { return {Kind::Number}; }
  static TypeRef boolean() { return {Kind::Boolean}; }
  static TypeRef null() { return {Kind::Null}; }
  static TypeRef named(std::string_view n) { return {Kind::Named, n}; }
  static TypeRef list(TypeRef t) { return {Kind::List, {}, {std::move(t)}}; }
  static TypeRef optional(TypeRef t) { return {Kind::Optional, {}, {std::move(t)}}; }
  static TypeRef pair(TypeRef a, TypeRef b) { return {Kind::Pair, {}, {std::move(a), std::move(b)}}; }
};

}  // namespace tolvik::commands
