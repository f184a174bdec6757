// Reading a record from its row by the record's field table
// (model/record_fields.hpp): the fields that have a column, in the table's
// order, from column 0 on. Plain values are read as their member's type
// asks (text, integer, flag, each optional or not); stored words are read
// as text first and turned into values only once every column has been
// read, in the table's order, so a type mismatch anywhere in the row is
// reported before an unknown word. A row is read before its statement steps
// again, so the words are read as views into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/record_fields.hpp"
#include "model/stored.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"
#include "store/row_reader.hpp"

namespace tolvik::store {

// How a member of type T is kept in its row: `kColumns` columns, read into
// the member by `read` (with `Pending` holding what `finish` still has to
// turn into the value).
template <class T>
struct StoredColumn;

template <auto Read>
struct PlainColumn {
  static constexpr int kColumns = 1;
  using Pending = std::monostate;
  template <class T>
  static void read(RowReader& r, int& column, T& out, Pending&) {
    out = (r.*Read)(column++);
  }
  template <class T>
  static void finish(RowReader&, T&, Pending&) {}
};

// Texts are copied into the member's own room, so a record read again into
// the same object does not allocate for texts that fit what it held.
template <>
struct StoredColumn<std::string> {
  static constexpr int kColumns = 1;
  using Pending = std::monostate;
  static void read(RowReader& r, int& column, std::string& out, Pending&) { out.assign(r.text_view(column++)); }
  static void finish(RowReader&, std::string&, Pending&) {}
};
template <>
struct StoredColumn<std::optional<std::string>> {
  static constexpr int kColumns = 1;
  using Pending = std::monostate;
  static void read(RowReader& r, int& column, std::optional<std::string>& out, Pending&) {
    const std::optional<std::string_view> text = r.optional_text_view(column++);
    if (!text) {
      out.reset();
    } else if (out) {
      out->assign(*text);
    } else {
      out.emplace(*text);
    }
  }
  static void finish(RowReader&, std::optional<std::string>&, Pending&) {}
};
template <>
struct StoredColumn<std::int64_t> : PlainColumn<&RowReader::int64> {};
template <>
struct StoredColumn<std::optional<std::int64_t>> : PlainColumn<&RowReader::optional_int64> {};
template <>
struct StoredColumn<bool> : PlainColumn<&RowReader::flag> {};

// A word is kept as a view into the row until it is checked, which is
// before the row's statement steps again.
template <class T, model::Stored<T> (*Parse)(std::string_view)>
struct WordColumn {
  static constexpr int kColumns = 1;
  using Pending = std::string_view;
  static void read(RowReader& r, int& column, T&, Pending& word) { word = r.text_view(column++); }
  static void finish(RowReader& r, T& out, Pending& word) { out = r.word(Parse(word)); }
};

template <>
struct StoredColumn<model::ItemKind> : WordColumn<model::ItemKind, model::read_stored_item_kind> {};
template <>
struct StoredColumn<model::ItemStatus> : WordColumn<model::ItemStatus, model::read_stored_item_status> {};
template <>
struct StoredColumn<model::ContainerStatus>
    : WordColumn<model::ContainerStatus, model::read_stored_container_status> {};
template <>
struct StoredColumn<model::TagColor> : WordColumn<model::TagColor, model::read_stored_tag_color> {};
template <>
struct StoredColumn<model::LinkProvenance>
    : WordColumn<model::LinkProvenance, model::read_stored_link_provenance> {};

// A reminder: its rule word, then its amount.
template <>
struct StoredColumn<std::optional<model::Reminder>> {
  static constexpr int kColumns = 2;
  struct Pending {
    std::optional<std::string_view> rule;
    std::optional<std::int64_t> value;
  };
  static void read(RowReader& r, int& column, std::optional<model::Reminder>&, Pending& p) {
    p.rule = r.optional_text_view(column++);
    p.value = r.optional_int64(column++);
  }
  static void finish(RowReader& r, std::optional<model::Reminder>& out, Pending& p) {
    out = r.word(model::read_stored_reminder(p.rule, p.value));
  }
};

template <bool Stored, class V>
struct PendingFor {
  using type = std::monostate;
};
template <class V>
struct PendingFor<true, V> {
  using type = typename StoredColumn<V>::Pending;
};

// The row reader of the record type whose field table is T.
template <const auto& T>
class RecordRow {
  using Table = std::remove_cvref_t<decltype(T)>;
  using Indices = std::make_index_sequence<Table::kSize>;

  template <std::size_t I>
  using Value = model::fields::ValueOf<typename Table::record_type, std::tuple_element_t<I, decltype(Table::fields)>>;
  template <std::size_t I>
  static constexpr bool kStored = !std::get<I>(T.fields).column.empty();

  template <std::size_t... I>
  static auto pending_of(std::index_sequence<I...>) -> std::tuple<typename PendingFor<kStored<I>, Value<I>>::type...>;

  template <std::size_t I>
  static constexpr int columns_of() {
    if constexpr (kStored<I>) {
      return StoredColumn<Value<I>>::kColumns;
    } else {
      return 0;
    }
  }
  template <std::size_t... I>
  static constexpr int count_columns(std::index_sequence<I...>) {
    return (columns_of<I>() + ... + 0);
  }

 public:
  using Record = typename Table::record_type;
  using Pending = decltype(pending_of(Indices{}));

  // The number of columns the record's fields take, from column 0.
  static constexpr int kColumnCount = count_columns(Indices{});

  // Reads every stored field's columns; words wait in `pending`.
  static void read_columns(RowReader& r, Record& record, Pending& pending) {
    int column = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (
          [&] {
            if constexpr (kStored<I>) {
              StoredColumn<Value<I>>::read(r, column, std::get<I>(T.fields).get(record), std::get<I>(pending));
            }
          }(),
          ...);
    }(Indices{});
  }

  // Turns the waiting words into values, in the table's order.
  static void read_words(RowReader& r, Record& record, Pending& pending) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (
          [&] {
            if constexpr (kStored<I>) {
              StoredColumn<Value<I>>::finish(r, std::get<I>(T.fields).get(record), std::get<I>(pending));
            }
          }(),
          ...);
    }(Indices{});
  }

  // Reads a row that selects exactly the stored columns into `record`, over
  // what it held: each stored field is assigned in place (a text keeps its
  // room), the fields without a column are left as they are. After a
  // failure the record is partly overwritten.
  static StoreResult<void> read_into(const db::Statement& row, Record& record) {
    RowReader r(row);
    Pending pending;
    read_columns(r, record, pending);
    if (!r.failed()) read_words(r, record, pending);
    if (auto read = r.finish(true); !read) return std::unexpected(std::move(read.error()));
    return {};
  }

  // The record from a row that selects exactly its stored columns.
  static StoreResult<Record> read(const db::Statement& row) {
    Record record;
    if (auto done = read_into(row, record); !done) return std::unexpected(std::move(done.error()));
    return record;
  }
};

}  // namespace tolvik::store
