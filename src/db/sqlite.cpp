#include "db/sqlite.hpp"

#include <sqlite3.h>

#include <utility>

namespace tolvik::db {

namespace {
DbError error_of(sqlite3* db, int rc) {
  DbError e;
  e.code = rc & 0xff;
  e.extended_code = db ? sqlite3_extended_errcode(db) : rc;
  if (db && sqlite3_errcode(db) == rc) {
    e.message = sqlite3_errmsg(db);
  } else {
    e.message = sqlite3_errstr(rc);
    e.extended_code = rc;
  }
  return e;
}
}  // namespace

bool page_caches_start_empty() {
  // A page cache starts with one block for 20 pages (some 87 KB). Every
  // statement that checks a value against a list in the schema (kind IN
  // (...)) opens small temporary tables with caches of their own, so writing
  // one record took and gave back three such blocks; at the top of the heap
  // the allocator handed those pages back to the system and faulted them in
  // again on the next write. With no first block, pages are taken one at a
  // time as they are used. SQLite takes the setting only before its first
  // use in the process, so it is made before the first connection opens.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  return configured;
}

DbError DbError::conversion_failure(int column, std::string_view held, std::string_view expected) {
  DbError e;
  e.code = SQLITE_MISMATCH;
  e.extended_code = SQLITE_MISMATCH;
  e.conversion = true;
  e.column = column;
  e.message = "column " + std::to_string(column) + " holds " + std::string(held) + " where " + std::string(expected) +
              " was expected";
  return e;
}

DbError DbError::misuse(std::string message) {
  DbError e;
  e.code = SQLITE_MISUSE;
  e.extended_code = SQLITE_MISUSE;
  e.message = std::move(message);
  return e;
}

// ---- Statement -------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(other.db_), owner_(std::exchange(other.owner_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    release();
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = other.db_;
    owner_ = std::exchange(other.owner_, nullptr);
  }
  return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
  if (!stmt_) return;
  if (owner_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    owner_->give_back(stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
  owner_ = nullptr;
}

DbError Statement::last_error() const { return error_of(db_, sqlite3_errcode(db_)); }

DbResult<void> Statement::bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  return {};
}

DbResult<void> Statement::bind(int index, double value) {
  int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  return {};
}

DbResult<void> Statement::bind(int index, std::string_view value) {
  int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  return {};
}

DbResult<void> Statement::bind(int index, Null) {
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  return {};
}

DbResult<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  DbError e = error_of(db_, rc);
  sqlite3_reset(stmt_);
  return std::unexpected(std::move(e));
}

DbResult<void> Statement::run() {
  while (true) {
    auto more = step();
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
  }
  sqlite3_reset(stmt_);
  return {};
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }
bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::column_int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::column_double(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::column_text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Statement::column_optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return column_text(column);
}

std::optional<std::int64_t> Statement::column_optional_int64(int column) const {
  if (is_null(column)) return std::nullopt;
  return column_int64(column);
}

std::string_view Statement::column_held(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "binary data";
    default: return "NULL";
  }
}

// ---- Connection ------------------------------------------------------------

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {
  other.cache_.clear();
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
    other.cache_.clear();
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

DbResult<Connection> Connection::open(const std::string& path, int flags) {
  // Only speed hangs on it: where the library was in use already, it opens all the same.
  (void)page_caches_start_empty();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    DbError e = error_of(db, rc);
    sqlite3_close_v2(db);
    return std::unexpected(std::move(e));
  }
  sqlite3_extended_result_codes(db, 1);
  return Connection(db);
}

DbResult<Connection> Connection::open_default(const std::string& path) {
  return open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
}

DbResult<void> Connection::exec(std::string_view sql) {
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    DbError e;
    e.code = rc & 0xff;
    e.extended_code = sqlite3_extended_errcode(db_);
    e.message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return std::unexpected(std::move(e));
  }
  return {};
}

DbResult<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  if (!stmt) return std::unexpected(DbError::misuse("empty statement"));
  return Statement(stmt, db_, nullptr);
}

DbResult<Statement> Connection::prepare_cached(const std::string& sql) {
  if (auto it = cache_.find(sql); it != cache_.end()) {
    sqlite3_stmt* stmt = it->second;
    cache_.erase(it);
    return Statement(stmt, db_, this);
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                              nullptr);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  if (!stmt) return std::unexpected(DbError::misuse("empty statement"));
  return Statement(stmt, db_, this);
}

void Connection::give_back(sqlite3_stmt* stmt) {
  if (!db_) {
    sqlite3_finalize(stmt);
    return;
  }
  auto [it, inserted] = cache_.emplace(sqlite3_sql(stmt), stmt);
  if (!inserted) sqlite3_finalize(stmt);
}

int Connection::changes() const { return sqlite3_changes(db_); }

DbResult<WriteMark> Connection::write_mark() {
  auto version = prepare_cached("PRAGMA data_version");
  if (!version) return std::unexpected(version.error());
  auto row = version->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(last_error());
  return WriteMark{sqlite3_total_changes64(db_), version->column_int64(0)};
}
std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
bool Connection::in_transaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }
DbError Connection::last_error() const { return error_of(db_, sqlite3_errcode(db_)); }

// ---- Transaction -----------------------------------------------------------

namespace {
// BEGIN and COMMIT run once for every write: through the statement cache, as
// the writes' own statements are, rather than parsed each time.
const std::string kBeginDeferred = "BEGIN DEFERRED";
const std::string kBeginImmediate = "BEGIN IMMEDIATE";
const std::string kCommit = "COMMIT";
}  // namespace

DbResult<Transaction> Transaction::begin(Connection& conn) {
  if (auto r = conn.execute(kBeginDeferred); !r) return std::unexpected(r.error());
  return Transaction(conn);
}

DbResult<Transaction> Transaction::begin_immediate(Connection& conn) {
  if (auto r = conn.execute(kBeginImmediate); !r) return std::unexpected(r.error());
  return Transaction(conn);
}

Transaction::~Transaction() { rollback(); }

DbResult<void> Transaction::commit() {
  if (!open_) return std::unexpected(DbError::misuse("transaction is no longer open"));
  if (auto r = conn_->execute(kCommit); !r) {
    rollback();
    return std::unexpected(r.error());
  }
  open_ = false;
  return {};
}

void Transaction::rollback() {
  if (!open_) return;
  open_ = false;
  if (conn_->in_transaction()) (void)conn_->exec("ROLLBACK");
}

}  // namespace tolvik::db
