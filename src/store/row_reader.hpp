// The store's one row reader, for readers and writers alike. It reads the
// columns of one row in turn and keeps the first failure, so a row mapper
// reads like a list of fields. Column types are checked strictly
// (store/columns.hpp); a stored word outside its vocabulary is Unreadable,
// naming the column and keeping the stored text. Once a read has failed the
// later ones answer empty values and the row's result is that first failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/stored.hpp"
#include "db/sqlite.hpp"
#include "store/columns.hpp"
#include "store/error.hpp"

namespace tolvik::store {

class RowReader {
 public:
  explicit RowReader(const db::Statement& row) : row_(row) {}

  std::string text(int column) { return take(col::text(row_, column)); }
  std::optional<std::string> optional_text(int column) { return take(col::optional_text(row_, column)); }
  // Texts read without a copy; they last until the row's statement steps again.
  std::string_view text_view(int column) { return take(col::text_view(row_, column)); }
  std::optional<std::string_view> optional_text_view(int column) {
    return take(col::optional_text_view(row_, column));
  }
  std::int64_t int64(int column) { return take(col::int64(row_, column)); }
  std::optional<std::int64_t> optional_int64(int column) { return take(col::optional_int64(row_, column)); }
  bool flag(int column) { return take(col::flag(row_, column)); }

  // A stored word already read, checked against its vocabulary.
  template <class T>
  T word(model::Stored<T>&& read) {
    if (failed()) return T{};
    if (!read) {
      error_.emplace(std::move(read.error()));
      return T{};
    }
    return std::move(*read);
  }

  bool failed() const { return error_.has_value(); }

  // The mapped value, or the first failure.
  template <class T>
  StoreResult<T> finish(T&& value) {
    if (error_) return std::unexpected(std::move(*error_));
    return std::forward<T>(value);
  }

 private:
  template <class T>
  T take(db::DbResult<T>&& read) {
    if (failed()) return T{};
    if (!read) {
      error_.emplace(std::move(read.error()));
      return T{};
    }
    return std::move(*read);
  }

  const db::Statement& row_;
  std::optional<StoreError> error_;
};

}  // namespace tolvik::store
