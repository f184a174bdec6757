// The shared part of the input readers: taking one input's fields from a JSON
// object (by key) or a JSON array (by position), and reading each field's
// value by the rule of its kind. Every complaint names the field it is about.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/codec.hpp"
#include "item/patch.hpp"

namespace tolvik::commands::input {

// The fields of one input value. Keys are compared byte for byte; keys the
// type does not have are never looked at.
class Fields {
 public:
  // Accepts an object, or an array of at most `keys.size()` elements whose
  // element i stands for keys[i]. `min_length` is the shortest array allowed.
  static Decoded<Fields> open(const Json& value, std::span<const std::string_view> keys, std::string_view type_name,
                              std::size_t min_length = 0);

  // The value given for field i, or null when it was left out (an absent
  // key, or an array that ends before it). A JSON null is a value here.
  const Json* get(std::size_t i) const;
  std::string_view key(std::size_t i) const { return keys_[i]; }

 private:
  Fields(const Json& value, std::span<const std::string_view> keys) : value_(&value), keys_(keys) {}
  const Json* value_;
  std::span<const std::string_view> keys_;
};

// "`key`: reason"
std::string about(std::string_view key, std::string_view reason);

Decoded<std::string> text(const Json& v);
Decoded<bool> flag(const Json& v);
Decoded<std::vector<std::string>> text_list(const Json& v);

// A field that may be left out or null: both give none.
template <class T, class Read>
Decoded<std::optional<T>> optional_value(const Fields& fields, std::size_t i, Read read) {
  const Json* v = fields.get(i);
  if (!v || v->is_null()) return std::optional<T>{};
  auto value = read(*v);
  if (!value) return std::unexpected(about(fields.key(i), value.error()));
  return std::optional<T>(std::move(*value));
}

// Left out keeps; null clears; a value sets.
template <class T, class Read>
Decoded<item::PatchField<T>> patch_field(const Fields& fields, std::size_t i, Read read) {
  const Json* v = fields.get(i);
  if (!v) return item::PatchField<T>::keep();
  if (v->is_null()) return item::PatchField<T>::clear();
  auto value = read(*v);
  if (!value) return std::unexpected(about(fields.key(i), value.error()));
  return item::PatchField<T>::set(std::move(*value));
}

// Left out or null keeps; a value sets.
template <class T, class Read>
Decoded<item::KeepOrSet<T>> keep_or_set(const Fields& fields, std::size_t i, Read read) {
  const Json* v = fields.get(i);
  if (!v || v->is_null()) return item::KeepOrSet<T>::keep();
  auto value = read(*v);
  if (!value) return std::unexpected(about(fields.key(i), value.error()));
  return item::KeepOrSet<T>::set(std::move(*value));
}

}  // namespace tolvik::commands::input
