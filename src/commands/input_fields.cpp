/*
 * Implements Fields and the plain value readers the input decoders share. Fields::open accepts an
 * object or a bounded array and keeps a pointer to the JSON plus the key list; get then finds
 * field i by position or by key. Each reader checks one JSON kind, and its error names the
 * expected kind and the kind that arrived.
 */
#include "commands/input_fields.hpp"

namespace tolvik::commands::input {

namespace {
std::string invalid_type(const Json& v, std::string_view expected) {
  return "expected " + std::string(expected) + ", got " + std::string(v.type_name());
}
}  // namespace

Decoded<Fields> Fields::open(const Json& value, std::span<const std::string_view> keys, std::string_view type_name,
                             std::size_t min_length) {
  // An object's keys are not checked here; unknown keys are simply never asked for.
  if (value.is_object()) return Fields(value, keys);
  if (!value.is_array()) return std::unexpected(invalid_type(value, std::string(type_name) + " as an object or array"));
  const std::size_t length = value.size();
  // With 9 keys and a minimum of 3, arrays of 3 to 9 elements pass: 10 fails here, 2 fails below.
  if (length > keys.size())
    return std::unexpected(std::string(type_name) + " as an array has at most " + std::to_string(keys.size()) +
                           " elements, got " + std::to_string(length));
  if (length < min_length)
    return std::unexpected(std::string(type_name) + " as an array needs at least " + std::to_string(min_length) +
                           " elements, got " + std::to_string(length));
  return Fields(value, keys);
}

// Only a pointer is kept, so the JSON given to open must outlive the Fields.
const Json* Fields::get(std::size_t i) const {
  if (value_->is_array()) return i < value_->size() ? &(*value_)[i] : nullptr;
  // find takes a std::string key, so the view is copied.
  auto it = value_->find(std::string(keys_[i]));
  return it == value_->end() ? nullptr : &*it;
}

std::string about(std::string_view key, std::string_view reason) {
  return "`" + std::string(key) + "`: " + std::string(reason);
}

Decoded<std::string> text(const Json& v) {
  if (!v.is_string()) return std::unexpected(invalid_type(v, "a string"));
  return v.get<std::string>();
}

Decoded<bool> flag(const Json& v) {
  if (!v.is_boolean()) return std::unexpected(invalid_type(v, "a boolean"));
  return v.get<bool>();
}

Decoded<std::vector<std::string>> text_list(const Json& v) {
  if (!v.is_array()) return std::unexpected(invalid_type(v, "a list of strings"));
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    if (!e.is_string()) return std::unexpected(invalid_type(e, "a string in the list"));
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace tolvik::commands::input
