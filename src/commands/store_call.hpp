// How a record command reaches the store: take the one connection, make the
// store call, turn its error into an AppError, and let go of the connection
// only after that (the guard lives until the answer is built).
#pragma once

#include <expected>
#include <type_traits>
#include <utility>

#include "commands/managed.hpp"
#include "commands/registry.hpp"
#include "db/state.hpp"
#include "commands/store_error.hpp"
#include "store/error.hpp"

namespace tolvik::commands {

template <class T>
CommandResult<T> to_command_result(store::StoreResult<T>&& result) {
  if (!result) return std::unexpected(to_app_error(std::move(result.error())));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

// `call(Connection&)` answers a StoreResult.
template <class Call>
auto with_connection(Managed& managed, Call&& call) {
  auto conn = managed.db->conn();
  return to_command_result(std::forward<Call>(call)(conn.get()));
}

}  // namespace tolvik::commands
