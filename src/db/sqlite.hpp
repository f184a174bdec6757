// A thin RAII layer over the SQLite C API: one connection, prepared
// statements with bound parameters, and a transaction guard that rolls back
// unless it is committed. Every store module goes through it.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tolvik::db {

// An error of this layer. Either SQLite itself failed (`code` and
// `extended_code` are SQLite's result codes), or a row callback found a
// column of a type it cannot convert (`conversion` is set).
struct DbError {
  int code = 0;
  int extended_code = 0;
  std::string message;
  bool conversion = false;
  int column = -1;

  // "column N holds HELD where EXPECTED was expected", e.g. held "an
  // integer", expected "text".
  static DbError conversion_failure(int column, std::string_view held, std::string_view expected);
  // Result code of a failure that did not come from SQLite (e.g. misuse).
  static DbError misuse(std::string message);
};

template <class T>
using DbResult = std::expected<T, DbError>;

class Connection;

// Sets SQLite up, once, to give each page cache its pages as they are used
// instead of a first block of many; called before the first connection opens.
// True when the setting is in effect (SQLite refuses it once it has been used).
bool page_caches_start_empty();

// A value to bind to a statement parameter.
struct Null {};

// A prepared statement. Statements from `Connection::prepare_cached` are
// reset and cleared when this handle goes out of scope and return to the cache.
class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are 1-based, as in SQLite.
  DbResult<void> bind(int index, std::int64_t value);
  DbResult<void> bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  DbResult<void> bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  DbResult<void> bind(int index, double value);
  DbResult<void> bind(int index, std::string_view value);
  DbResult<void> bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  DbResult<void> bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  DbResult<void> bind(int index, Null);
  template <class T>
  DbResult<void> bind(int index, const std::optional<T>& value) {
    if (!value) return bind(index, Null{});
    return bind(index, *value);
  }

  // Binds every argument in order, starting at parameter 1.
  template <class... Args>
  DbResult<void> bind_all(const Args&... args) {
    DbResult<void> result;
    int index = 0;
    ((result = result ? bind(++index, args) : result), ...);
    return result;
  }

  // Advances: true when a row is ready, false when the statement is done.
  DbResult<bool> step();
  // Runs to completion, ignoring rows.
  DbResult<void> run();
  void reset();

  int column_count() const;
  bool is_null(int column) const;
  std::int64_t column_int64(int column) const;
  double column_double(int column) const;
  std::string column_text(int column) const;
  std::optional<std::string> column_optional_text(int column) const;
  std::optional<std::int64_t> column_optional_int64(int column) const;
  // What the column's value is, in words: "text", "an integer", "a real
  // number", "binary data" or "NULL".
  std::string_view column_held(int column) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  friend class Connection;
  Statement(sqlite3_stmt* stmt, sqlite3* db, Connection* owner) : stmt_(stmt), db_(db), owner_(owner) {}
  DbError last_error() const;
  void release();

  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
  Connection* owner_ = nullptr;  // set when the statement goes back to owner's cache
};

// Two marks taken at different times are equal only if nothing was written
// to the database in between: `own_changes` counts the rows this connection
// inserted, updated or deleted (rolled-back ones too), `data_version` moves
// when another connection commits.
struct WriteMark {
  std::int64_t own_changes = 0;
  std::int64_t data_version = 0;
  bool operator==(const WriteMark&) const = default;
};

// One SQLite connection. Not thread-safe: callers serialise access (DbState).
class Connection {
 public:
  Connection() = default;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // `flags` are SQLite's open flags.
  static DbResult<Connection> open(const std::string& path, int flags);
  // Read-write, create, URI names, no per-connection mutex.
  static DbResult<Connection> open_default(const std::string& path);

  // Runs a batch of statements separated by semicolons.
  DbResult<void> exec(std::string_view sql);
  DbResult<Statement> prepare(std::string_view sql);
  // A statement compiled once and kept for the life of the connection. A
  // statement already in use (nested queries of the same text) gets a fresh copy.
  DbResult<Statement> prepare_cached(const std::string& sql);
  // The cached statement with `args` bound in order from parameter 1: where
  // every query and statement of the program starts.
  template <class... Args>
  DbResult<Statement> prepare_bound(const std::string& sql, const Args&... args) {
    auto stmt = prepare_cached(sql);
    if (!stmt) return stmt;
    if (auto bound = stmt->bind_all(args...); !bound) return std::unexpected(std::move(bound.error()));
    return stmt;
  }

  // Prepares, binds and runs a statement that returns no rows; answers the
  // number of rows it changed.
  template <class... Args>
  DbResult<int> execute(const std::string& sql, const Args&... args) {
    auto stmt = prepare_bound(sql, args...);
    if (!stmt) return std::unexpected(stmt.error());
    if (auto r = stmt->run(); !r) return std::unexpected(r.error());
    return changes();
  }

  // Prepares and binds a statement, then calls `map(stmt)` for each row;
  // `map` answers DbResult<T>. The first failure ends the query.
  template <class T, class Map, class... Args>
  DbResult<std::vector<T>> query(const std::string& sql, Map&& map, const Args&... args) {
    auto stmt = prepare_bound(sql, args...);
    if (!stmt) return std::unexpected(stmt.error());
    std::vector<T> rows;
    while (true) {
      auto more = stmt->step();
      if (!more) return std::unexpected(more.error());
      if (!*more) break;
      DbResult<T> row = map(*stmt);
      if (!row) return std::unexpected(row.error());
      rows.push_back(std::move(*row));
    }
    return rows;
  }

  // The first row's mapped value, or none when there is no row.
  template <class T, class Map, class... Args>
  DbResult<std::optional<T>> query_one(const std::string& sql, Map&& map, const Args&... args) {
    auto stmt = prepare_bound(sql, args...);
    if (!stmt) return std::unexpected(stmt.error());
    auto more = stmt->step();
    if (!more) return std::unexpected(more.error());
    if (!*more) return std::optional<T>{};
    DbResult<T> row = map(*stmt);
    if (!row) return std::unexpected(row.error());
    return std::optional<T>(std::move(*row));
  }

  int changes() const;
  // What moves whenever the file's contents may have changed; see WriteMark.
  DbResult<WriteMark> write_mark();
  std::int64_t last_insert_rowid() const;
  bool in_transaction() const;
  sqlite3* raw() const { return db_; }

  DbError last_error() const;

 private:
  friend class Statement;
  explicit Connection(sqlite3* db) : db_(db) {}
  void close();
  void give_back(sqlite3_stmt* stmt);

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// Begins a deferred transaction; rolls it back when dropped uncommitted.
class Transaction {
 public:
  static DbResult<Transaction> begin(Connection& conn);
  // Takes the write lock at once, waiting the busy timeout for it like a
  // single statement does; a deferred transaction that upgrades to a write
  // later cannot wait and fails busy at once.
  static DbResult<Transaction> begin_immediate(Connection& conn);
  Transaction(Transaction&& other) noexcept : conn_(other.conn_), open_(other.open_) { other.open_ = false; }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  DbResult<void> commit();
  void rollback();
  Connection& conn() { return *conn_; }

 private:
  explicit Transaction(Connection& conn) : conn_(&conn), open_(true) {}
  Connection* conn_;
  bool open_;
};

}  // namespace tolvik::db
