/*
 * Builds one JSON description of every entry in the command table and the event table, together
 * with each named type they reach. Type descriptions come from ten fixed tables searched in order,
 * so when two tables name the same type the earlier one wins. A Collection gathers types as
 * arguments, results, errors and payloads refer to them. The types list therefore holds only the
 * types reached, each once, in the order first met.
 */
#include "commands/catalogue.hpp"

#include <array>
#include <map>
#include <string>

#include "beta/client_info.hpp"
#include "beta/service_settings.hpp"
#include "commands/inputs.hpp"
#include "commands/registry.hpp"
#include "commands/save_item.hpp"
#include "commands/error_types.hpp"
#include "platform/hotkey/status.hpp"
#include "platform/screenshot/attachment_file.hpp"
#include "commands/update.hpp"
#include "model/events.hpp"

namespace tolvik::commands {

using model::desc::FieldDesc;
using model::desc::TypeDesc;
using model::desc::TypeExpr;

std::span<const std::span<const TypeDesc>> type_sources() {
  // The array length must match the number of tables listed, and find_named_type searches them in
  // this order.
  static const std::array<std::span<const TypeDesc>, 10> sources = {
      model::desc::model_types(), commands::input_types(), save_input_types(),
      error_types(), platform::hotkey::hotkey_types(),
      platform::screenshot::attachment_file_types(), beta::beta_types(),
      beta::service_settings_types(), update::update_types(), model::events::event_types()};
  return sources;
}

const TypeDesc* find_named_type(std::string_view name) {
  for (auto source : type_sources())
    for (const auto& type : source)
      if (type.name == name) return &type;
  // Answers nullptr for an unknown name; describe_type records that name as kind "missing" instead
  // of failing.
  return nullptr;
}

namespace {

class Collection {
 public:
  // A reference to `name`, entering the type (and what it refers to) first
  // when it is new. The entry is reserved before its fields are described, so
  // a type that refers to itself is described once.
  OrderedJson reference(std::string_view name) {
    // A name already in index_, even one still being described, returns at once, which ends
    // recursion through a self-referring type.
    if (!index_.contains(std::string(name))) {
      index_[std::string(name)] = types_.size();
      types_.push_back(nullptr);
      std::size_t slot = types_.size() - 1;
      // The slot is filled by index, not through a reference, because describe_type may push more
      // types and move the vector's storage. If A is reached first and refers to B, types_ ends as
      // [A, B].
      types_[slot] = describe_type(name);
    }
    return OrderedJson{{"kind", "named"}, {"name", std::string(name)}};
  }

  OrderedJson type_ref(const TypeRef& t) {
    switch (t.kind) {
      case TypeRef::Kind::String: return {{"kind", "string"}};
      case TypeRef::Kind::Integer: return {{"kind", "integer"}};
      case TypeRef::Kind::Number: return {{"kind", "number"}};
      case TypeRef::Kind::Boolean: return {{"kind", "boolean"}};
      case TypeRef::Kind::Null: return {{"kind", "null"}};
      case TypeRef::Kind::Named: return reference(t.name);
      // List and Optional read items[0], and Pair reads items[0] and items[1]; at() throws when
      // the descriptor lacks them.
      case TypeRef::Kind::List: return {{"kind", "list"}, {"of", type_ref(t.items.at(0))}};
      case TypeRef::Kind::Optional: return {{"kind", "optional"}, {"of", type_ref(t.items.at(0))}};
      case TypeRef::Kind::Pair:
        return {{"kind", "pair"}, {"items", OrderedJson::array({type_ref(t.items.at(0)), type_ref(t.items.at(1))})}};
    }
    // Reached only for a kind value outside the listed ones.
    return {{"kind", "null"}};
  }

  OrderedJson types() const {
    OrderedJson out = OrderedJson::array();
    for (const auto& t : types_) out.push_back(t);
    return out;
  }

  OrderedJson type_expr(const TypeExpr& e) {
    OrderedJson base;
    switch (e.kind) {
      case TypeExpr::Kind::String: base = {{"kind", "string"}}; break;
      case TypeExpr::Kind::Integer: base = {{"kind", "integer"}}; break;
      case TypeExpr::Kind::Number: base = {{"kind", "number"}}; break;
      case TypeExpr::Kind::Boolean: base = {{"kind", "boolean"}}; break;
      case TypeExpr::Kind::Named: base = reference(e.name); break;
    }
    // TypeExpr marks a list with a flag instead of nesting, so a list of a named type wraps the
    // reference once: kind list, of kind named.
    if (e.list) return {{"kind", "list"}, {"of", base}};
    return base;
  }

 private:
  OrderedJson fields(std::span<const FieldDesc> fields) {
    OrderedJson out = OrderedJson::array();
    for (const auto& f : fields) {
      OrderedJson field;
      field["key"] = std::string(f.key);
      field["type"] = type_expr(f.type);
      field["optional"] = f.optional;
      field["leftOut"] = f.left_out;
      field["doc"] = std::string(f.doc);
      out.push_back(std::move(field));
    }
    return out;
  }

  OrderedJson describe_type(std::string_view name) {
    const TypeDesc* desc = find_named_type(name);
    OrderedJson out;
    out["name"] = std::string(name);
    if (!desc) {
      // A registration names a type nothing describes: a build fault the
      // catalogue test catches.
      out["kind"] = "missing";
      return out;
    }
    out["doc"] = std::string(desc->doc);
    switch (desc->shape) {
      case TypeDesc::Shape::Record:
        out["kind"] = "record";
        out["fields"] = fields(desc->fields);
        break;
      case TypeDesc::Shape::Enumeration:
      case TypeDesc::Shape::Tagged: {
        // Enumerations and tagged unions share the variant loop; only tagged ones add the tag and
        // the fields of each variant.
        out["kind"] = desc->shape == TypeDesc::Shape::Enumeration ? "enum" : "tagged";
        if (desc->shape == TypeDesc::Shape::Tagged) out["tag"] = std::string(desc->tag);
        OrderedJson variants = OrderedJson::array();
        for (const auto& v : desc->variants) {
          OrderedJson variant;
          variant["name"] = std::string(v.name);
          variant["wire"] = std::string(v.wire);
          variant["doc"] = std::string(v.doc);
          if (desc->shape == TypeDesc::Shape::Tagged) variant["fields"] = fields(v.fields);
          variants.push_back(std::move(variant));
        }
        out["variants"] = std::move(variants);
        break;
      }
    }
    return out;
  }

  std::map<std::string, std::size_t> index_;
  std::vector<OrderedJson> types_;
};

}  // namespace

OrderedJson build_catalogue() {
  Collection collection;
  OrderedJson commands = OrderedJson::array();
  for (const auto& entry : command_table()) {
    OrderedJson c;
    c["name"] = std::string(entry.name);
    c["async"] = entry.async_body;
    c["inline"] = entry.answered_inline;
    c["writes"] = entry.writes;
    c["doc"] = std::string(entry.doc);
    OrderedJson args = OrderedJson::array();
    for (const auto& arg : entry.args)
      args.push_back(OrderedJson{{"name", arg.name}, {"key", arg.key}, {"type", collection.type_ref(arg.type)}});
    c["args"] = std::move(args);
    c["result"] = collection.type_ref(entry.result);
    // Fallible commands all point at AppError, while infallible ones answer null.
    c["error"] = entry.fallible ? collection.reference("AppError") : OrderedJson(nullptr);
    OrderedJson windows = OrderedJson::array();
    // windows is a bit set; a command allowed in both windows lists the main window first.
    if (entry.windows & kMain) windows.push_back(std::string(kMainWindow));
    if (entry.windows & kCapture) windows.push_back(std::string(kCaptureWindow));
    c["windows"] = std::move(windows);
    c["permissions"] = OrderedJson::array({permission_name(entry.name, true), permission_name(entry.name, false)});
    commands.push_back(std::move(c));
  }
  OrderedJson events = OrderedJson::array();
  for (const auto& event : model::events::kEventTable) {
    OrderedJson e;
    e["name"] = std::string(event.name);
    e["from"] = event.from == model::events::Sender::Core ? "core" : "page";
    e["doc"] = std::string(event.doc);
    // An event without a payload gets kind null, the same shape type_ref uses for Null.
    e["payload"] = event.payload ? collection.type_expr(*event.payload) : OrderedJson{{"kind", "null"}};
    events.push_back(std::move(e));
  }
  OrderedJson out;
  out["commands"] = std::move(commands);
  out["events"] = std::move(events);
  // Types are read last, after every command and event has added the ones it refers to.
  out["types"] = collection.types();
  return out;
}

}  // namespace tolvik::commands
