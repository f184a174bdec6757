// Running a multi-statement write as one unit: one immediate transaction,
// committed when the body succeeds, rolled back on its first error. The body's
// error (or the begin or commit failure) is what the caller gets back, so a
// failed write leaves the database as it was.
#pragma once

#include <utility>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

template <class Body>
auto in_transaction(db::Connection& conn, Body&& body) -> decltype(body()) {
  using Result = decltype(body());
  auto tx = db::Transaction::begin_immediate(conn);
  if (!tx) return Result(std::unexpect, StoreError(std::move(tx.error())));
  Result result = body();
  if (!result) return result;  // the guard rolls back as it goes out of scope
  if (auto committed = tx->commit(); !committed) return Result(std::unexpect, StoreError(std::move(committed.error())));
  return result;
}

}  // namespace tolvik::store::write
