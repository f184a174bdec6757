// One registration per command: its wire name, how it is answered, its doc
// text, its page-supplied arguments, its result and which windows may call
// it. Dispatch, the window grants and the catalogue all come from this table.
#pragma once

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "commands/codec.hpp"
#include "commands/managed.hpp"
#include "shared/error/app_error.hpp"

namespace tolvik::commands {

using shared::error::AppError;

template <class T>
using CommandResult = std::expected<T, AppError>;

// Window labels.
inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kCaptureWindow = "capture";

enum WindowSet : unsigned { kMain = 1u, kCapture = 2u, kBoth = kMain | kCapture };

// What a call comes to: a JSON value, an AppError (as its JSON object), or a
// plain-text refusal by the bridge before anything ran. Values travel as
// their compact JSON text, written once by the command.
struct Outcome {
  enum class Kind { Ok, Error, Refused };
  Kind kind = Kind::Refused;
  std::string json;  // Ok: the result's JSON text; Error: the AppError object's
  std::string text;  // Refused

  // The value read back into a document (null for a refusal), for callers
  // that look inside it.
  OrderedJson value() const { return json.empty() ? OrderedJson(nullptr) : OrderedJson::parse(json); }

  static Outcome ok(const OrderedJson& v) { return {Kind::Ok, model::dump_json(v), {}}; }
  static Outcome ok_text(std::string json) { return {Kind::Ok, std::move(json), {}}; }
  static Outcome error(const AppError& e);
  static Outcome refused(std::string text) { return {Kind::Refused, {}, std::move(text)}; }
};

struct ArgInfo {
  std::string name;  // snake_case, as declared
  std::string key;   // camelCase, as it travels
  TypeRef type;
};

struct CommandEntry {
  std::string_view name;
  bool writes = false;           // may change what the database holds
  bool answered_inline = false;  // run before dispatch returns, on the caller's thread
  bool async_body = false;       // the catalogue's asynchronous flag
  std::string_view doc;
  unsigned windows = kMain;
  std::vector<ArgInfo> args;
  TypeRef result;
  bool fallible = false;  // the result carries AppError
  // Decodes the arguments and runs the command. Never throws for a bad call;
  // a fault inside the command itself propagates to the dispatcher.
  std::function<Outcome(Managed&, const Json& args)> call;
};

std::string camel_case(std::string_view snake);
// "allow-add-attachment" / "deny-add-attachment".
std::string permission_name(std::string_view command, bool allow);

std::string refusal_for_arg(std::string_view key, std::string_view command, std::string_view reason);

// How a command is registered, besides its function and argument names.
struct CommandMeta {
  std::string_view name;
  bool writes = false;
  bool answered_inline = false;
  bool async_body = false;
  unsigned windows = kMain;
  std::string_view doc = {};
};

namespace detail {

template <class R>
struct ResultTraits {
  using Value = R;
  static constexpr bool kFallible = false;
};
template <class T>
struct ResultTraits<std::expected<T, AppError>> {
  using Value = T;
  static constexpr bool kFallible = true;
};

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(Managed&, A...)> {
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr std::size_t kArity = sizeof...(A);
};

template <class T>
concept TakesText = requires(T&& v) { ResultCodec<std::decay_t<T>>::take(std::move(v)); };

template <class T>
std::string encode_value(T&& value) {
  if constexpr (TakesText<T>) {
    return ResultCodec<std::decay_t<T>>::take(std::move(value));
  } else {
    std::string out;
    ResultCodec<std::decay_t<T>>::append(out, value);
    return out;
  }
}

template <class R, class Run>
Outcome run_and_encode(Run&& run) {
  using Traits = ResultTraits<R>;
  if constexpr (Traits::kFallible) {
    auto result = run();
    if (!result) return Outcome::error(result.error());
    if constexpr (std::is_void_v<typename Traits::Value>) {
      return Outcome::ok_text("null");
    } else {
      return Outcome::ok_text(encode_value(std::move(*result)));
    }
  } else if constexpr (std::is_void_v<R>) {
    run();
    return Outcome::ok_text("null");
  } else {
    return Outcome::ok_text(encode_value(run()));
  }
}

template <class T>
Decoded<T> decode_arg(const Json& args, const ArgInfo& info) {
  auto it = args.find(info.key);
  if (it == args.end()) {
    if constexpr (ArgCodec<T>::kMayBeAbsent) {
      return T{};
    } else {
      return std::unexpected("missing required key " + info.key);
    }
  }
  return ArgCodec<T>::read(*it);
}

}  // namespace detail

// Registers `Fn`, a function `R fn(Managed&, A...)` where R is a value,
// void, or std::expected<T, AppError>; `arg_names` name A... in snake_case.
template <auto Fn>
CommandEntry make_command(CommandMeta meta, std::vector<std::string_view> arg_names) {
  using Traits = detail::FnTraits<decltype(Fn)>;
  using Args = typename Traits::Args;
  using R = typename Traits::Result;
  using Value = typename detail::ResultTraits<R>::Value;

  CommandEntry entry;
  entry.name = meta.name;
  entry.writes = meta.writes;
  entry.answered_inline = meta.answered_inline;
  entry.async_body = meta.async_body;
  entry.doc = meta.doc;
  entry.windows = meta.windows;
  entry.fallible = detail::ResultTraits<R>::kFallible;
  entry.result = ResultCodec<Value>::type();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (entry.args.push_back(ArgInfo{std::string(arg_names.at(I)), camel_case(arg_names.at(I)),
                                  ArgCodec<std::tuple_element_t<I, Args>>::type()}),
     ...);
  }(std::make_index_sequence<Traits::kArity>{});

  entry.call = [infos = entry.args, name = meta.name](Managed& managed, const Json& args) -> Outcome {
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> Outcome {
      std::tuple<Decoded<std::tuple_element_t<I, Args>>...> decoded{
          detail::decode_arg<std::tuple_element_t<I, Args>>(args, infos[I])...};
      std::string refusal;
      // The first argument, in declaration order, that does not decode.
      ((refusal.empty() && !std::get<I>(decoded)
            ? (void)(refusal = refusal_for_arg(infos[I].key, name, std::get<I>(decoded).error()))
            : (void)0),
       ...);
      if (!refusal.empty()) return Outcome::refused(std::move(refusal));
      return detail::run_and_encode<R>([&]() -> R { return Fn(managed, std::move(*std::get<I>(decoded))...); });
    }(std::make_index_sequence<Traits::kArity>{});
  };
  return entry;
}

// The whole table, in catalogue order.
std::span<const CommandEntry> command_table();
const CommandEntry* find_command(std::string_view name);
bool window_may_call(std::string_view window, const CommandEntry& entry);

}  // namespace tolvik::commands
