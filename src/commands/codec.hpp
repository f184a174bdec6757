// Decoding command arguments from the call's JSON and encoding results, with
// the catalogue type of each. A type a command uses as an argument needs an
// ArgCodec; a result type needs a ResultCodec. Named types say their name
// through TypeName.
#pragma once

#include <cmath>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/type_ref.hpp"
#include "model/json_read.hpp"
#include "model/json_text.hpp"
#include "model/json_write.hpp"
#include "model/records.hpp"

namespace tolvik::commands {

using Json = nlohmann::json;                 // what the bridge parsed
using OrderedJson = nlohmann::ordered_json;  // what we write

template <class T>
using Decoded = std::expected<T, std::string>;

// ---- named types ------------------------------------------------------------

template <class T>
struct TypeName;  // specialised with `static constexpr std::string_view value`

#define TOLVIK_NAMED_TYPE(Type, Name)                   \
  template <>                                           \
  struct TypeName<Type> {                               \
    static constexpr std::string_view value = Name;     \
  }

TOLVIK_NAMED_TYPE(model::Item, "Item");
TOLVIK_NAMED_TYPE(model::ItemKind, "ItemKind");
TOLVIK_NAMED_TYPE(model::ItemStatus, "ItemStatus");
TOLVIK_NAMED_TYPE(model::Reminder, "Reminder");
TOLVIK_NAMED_TYPE(model::Project, "Project");
TOLVIK_NAMED_TYPE(model::Folder, "Folder");
TOLVIK_NAMED_TYPE(model::ContainerStatus, "ContainerStatus");
TOLVIK_NAMED_TYPE(model::Tag, "Tag");
TOLVIK_NAMED_TYPE(model::TagColor, "TagColor");
TOLVIK_NAMED_TYPE(model::Person, "Person");
TOLVIK_NAMED_TYPE(model::ObjectLink, "ObjectLink");
TOLVIK_NAMED_TYPE(model::ItemLinks, "ItemLinks");
TOLVIK_NAMED_TYPE(model::Change, "Change");
TOLVIK_NAMED_TYPE(model::Attachment, "Attachment");
TOLVIK_NAMED_TYPE(model::Occurrence, "Occurrence");
TOLVIK_NAMED_TYPE(model::TodayRow, "TodayRow");
TOLVIK_NAMED_TYPE(model::ViewPref, "ViewPref");

template <class T>
concept Named = requires { TypeName<T>::value; };

// ---- arguments ----------------------------------------------------------------

// `read` decodes a present value; `type` is the catalogue type. An argument
// whose codec has `kMayBeAbsent` may be left out of the call.
template <class T>
struct ArgCodec;

template <>
struct ArgCodec<std::string> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<std::string> read(const Json& v) {
    if (!v.is_string()) return std::unexpected("expected a string, got " + std::string(v.type_name()));
    return v.get<std::string>();
  }
  static TypeRef type() { return TypeRef::string(); }
};

template <>
struct ArgCodec<bool> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<bool> read(const Json& v) {
    if (!v.is_boolean()) return std::unexpected("expected a boolean, got " + std::string(v.type_name()));
    return v.get<bool>();
  }
  static TypeRef type() { return TypeRef::boolean(); }
};

template <>
struct ArgCodec<std::int64_t> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<std::int64_t> read(const Json& v) { return model::read_int64(v); }
  static TypeRef type() { return TypeRef::integer(); }
};

template <>
struct ArgCodec<double> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<double> read(const Json& v) {
    if (!v.is_number()) return std::unexpected("expected a number, got " + std::string(v.type_name()));
    // The decoder keeps numbers past the float range as infinities.
    if (!std::isfinite(v.get<double>())) return std::unexpected(std::string("number does not fit a 64-bit float"));
    return v.get<double>();
  }
  static TypeRef type() { return TypeRef::number(); }
};

template <class T>
struct ArgCodec<std::optional<T>> {
  static constexpr bool kMayBeAbsent = true;
  static Decoded<std::optional<T>> read(const Json& v) {
    if (v.is_null()) return std::optional<T>{};
    auto inner = ArgCodec<T>::read(v);
    if (!inner) return std::unexpected(inner.error());
    return std::optional<T>(std::move(*inner));
  }
  static TypeRef type() { return TypeRef::optional(ArgCodec<T>::type()); }
};

template <>
struct ArgCodec<std::vector<std::string>> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<std::vector<std::string>> read(const Json& v) {
    if (!v.is_array()) return std::unexpected("expected a list, got " + std::string(v.type_name()));
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& e : v) {
      if (!e.is_string())
        return std::unexpected("expected a string in the list, got " + std::string(e.type_name()));
      out.push_back(e.get<std::string>());
    }
    return out;
  }
  static TypeRef type() { return TypeRef::list(TypeRef::string()); }
};

template <>
struct ArgCodec<model::ContainerStatus> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<model::ContainerStatus> read(const Json& v) { return model::read_container_status(v); }
  static TypeRef type() { return TypeRef::named("ContainerStatus"); }
};

template <>
struct ArgCodec<model::TagColor> {
  static constexpr bool kMayBeAbsent = false;
  static Decoded<model::TagColor> read(const Json& v) { return model::read_tag_color(v); }
  static TypeRef type() { return TypeRef::named("TagColor"); }
};

// ---- results ------------------------------------------------------------------

// `append` adds a result's JSON text: straight from the record writers for
// the model's types, through a document for the few small others.
template <class T>
struct ResultCodec {
  static OrderedJson write(const T& v) {
    OrderedJson j = v;
    return j;
  }
  static void append(std::string& out, const T& v) {
    if constexpr (model::HasJsonText<T>) {
      model::JsonText<T>::append(out, v);
    } else {
      out += model::dump_json(write(v));
    }
  }
  static TypeRef type() {
    if constexpr (Named<T>) {
      return TypeRef::named(TypeName<T>::value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return TypeRef::string();
    } else if constexpr (std::is_same_v<T, bool>) {
      return TypeRef::boolean();
    } else {
      static_assert(std::is_same_v<T, std::int64_t>, "no catalogue type for this result");
      return TypeRef::integer();
    }
  }
};

template <>
struct ResultCodec<void> {
  static TypeRef type() { return TypeRef::null(); }
};

template <class T>
struct ResultCodec<std::vector<T>> {
  static OrderedJson write(const std::vector<T>& v) {
    OrderedJson j = OrderedJson::array();
    j.get_ref<OrderedJson::array_t&>().reserve(v.size());
    for (const auto& e : v) j.push_back(ResultCodec<T>::write(e));
    return j;
  }
  static void append(std::string& out, const std::vector<T>& v) {
    if constexpr (model::HasJsonText<std::vector<T>>) {
      model::JsonText<std::vector<T>>::append(out, v);
    } else {
      out.push_back('[');
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out.push_back(',');
        ResultCodec<T>::append(out, v[i]);
      }
      out.push_back(']');
    }
  }
  static TypeRef type() { return TypeRef::list(ResultCodec<T>::type()); }
};

template <class T>
struct ResultCodec<std::optional<T>> {
  static OrderedJson write(const std::optional<T>& v) { return v ? ResultCodec<T>::write(*v) : OrderedJson(nullptr); }
  static void append(std::string& out, const std::optional<T>& v) {
    if (v) {
      ResultCodec<T>::append(out, *v);
    } else {
      out += "null";
    }
  }
  static TypeRef type() { return TypeRef::optional(ResultCodec<T>::type()); }
};

// A result the command has already written as JSON text: the text of a T,
// which the catalogue describes as T. It is answered as it is, neither read
// back nor written again.
template <class T>
struct JsonTextOf {
  std::string json;
};

template <class T>
struct ResultCodec<JsonTextOf<T>> {
  static void append(std::string& out, const JsonTextOf<T>& v) { out += v.json; }
  static std::string take(JsonTextOf<T>&& v) { return std::move(v.json); }
  static TypeRef type() { return ResultCodec<T>::type(); }
};

template <class A, class B>
struct ResultCodec<std::pair<A, B>> {
  static OrderedJson write(const std::pair<A, B>& v) {
    // Built by moves: an initializer list would copy both halves.
    OrderedJson j = OrderedJson::array();
    j.push_back(ResultCodec<A>::write(v.first));
    j.push_back(ResultCodec<B>::write(v.second));
    return j;
  }
  static void append(std::string& out, const std::pair<A, B>& v) {
    out.push_back('[');
    ResultCodec<A>::append(out, v.first);
    out.push_back(',');
    ResultCodec<B>::append(out, v.second);
    out.push_back(']');
  }
  static TypeRef type() { return TypeRef::pair(ResultCodec<A>::type(), ResultCodec<B>::type()); }
};

}  // namespace tolvik::commands
