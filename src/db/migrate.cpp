/*
 * Opens a SQLite database file, configures the connection and brings its schema up to
 * kSchemaVersion. open makes the file private first, then calls configure, migrate and
 * ensure_extra_indexes in that order, and any failure before the indexes stops the open. migrate
 * reads the version kept in the meta table, creating that table at version 0 on a new file, and
 * refuses a version newer than the build's. It then hands each later step to run_step, which
 * applies the step and records its version in one transaction. MigrationError keeps the kind of
 * failure in a variant and builds its text only when asked.
 */
#include "db/migrate.hpp"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>

#include "shared/private_files.hpp"

namespace tolvik::db {

std::string quote_escaped(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Each alternative has its own wording. UnreadableVersion shows the stored text quoted and
// escaped, so stray white space or control bytes stay visible in the message.
std::string MigrationError::message() const {
  struct Visitor {
    std::string operator()(const UnreadableVersion& e) const {
      return "schema version is unreadable: " + quote_escaped(e.text);
    }
    std::string operator()(const NewerThanSupported& e) const {
      return "database is at schema version " + std::to_string(e.found) + ", newer than this build understands (" +
             std::to_string(e.supported) + ")";
    }
    std::string operator()(const Step& e) const { return "migration to version " + std::to_string(e.version) + " failed"; }
    std::string operator()(const ForeignKeyViolation& e) const {
      return "migration to version " + std::to_string(e.version) + " left dangling references: " + e.violations;
    }
    std::string operator()(const Db& e) const { return e.error.message; }
  };
  return std::visit(Visitor{}, v_);
}

// Only Step and Db carry a DbError, so UnreadableVersion, NewerThanSupported and
// ForeignKeyViolation all answer nullptr.
const DbError* MigrationError::cause() const {
  if (const auto* s = get<Step>()) return &s->source;
  if (const auto* d = get<Db>()) return &d->error;
  return nullptr;
}

// Worked cases: " +7\n" trims to "+7", the sign is dropped and 7 results; "-12" is parsed as "-12"
// and gives -12. A lone "-" is empty after the sign and "1e3" fails the digit check, so both give
// nullopt.
std::optional<std::int64_t> parse_version(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // Parse as the magnitude with the sign applied, so the minimum value fits.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports out of range on overflow, so a string of twenty nines also reads as
  // unreadable rather than wrapping.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

namespace {

MigrationError db_error(DbError e) { return MigrationError::Db{std::move(e)}; }

// SQLite keeps WAL journal mode in the file, but foreign_keys, recursive_triggers and the busy
// timeout last only for this connection, so they are set on every open.
MigrationResult<void> configure(Connection& conn) {
  if (auto r = conn.exec("PRAGMA journal_mode = WAL"); !r) return std::unexpected(db_error(r.error()));
  if (auto r = conn.exec("PRAGMA foreign_keys = ON"); !r) return std::unexpected(db_error(r.error()));
  // Debian's build leaves recursive triggers off; the schema's rules assume on.
  if (auto r = conn.exec("PRAGMA recursive_triggers = ON"); !r) return std::unexpected(db_error(r.error()));
  // For up to 5000 milliseconds, a statement waits on another connection's lock instead of failing
  // at once as busy.
  int rc = sqlite3_busy_timeout(conn.raw(), 5000);
  // sqlite3_busy_timeout answers a bare code, so the error text is read back from the connection.
  if (rc != SQLITE_OK) return std::unexpected(db_error(conn.last_error()));
  return {};
}

// A file without a meta table is taken as new. The table and a version of '0' are written in one
// transaction and 0 is answered, so every step in the list then runs.
MigrationResult<std::int64_t> stored_version(Connection& conn) {
  auto one_int = [](Statement& s) -> DbResult<std::int64_t> { return s.column_int64(0); };
  auto count = conn.query_one<std::int64_t>(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'", one_int);
  if (!count) return std::unexpected(db_error(count.error()));
  // No row at all counts the same as zero matching tables.
  if (count->value_or(0) == 0) {
    auto tx = Transaction::begin(conn);
    if (!tx) return std::unexpected(db_error(tx.error()));
    if (auto r = conn.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                           "INSERT INTO meta (key, value) VALUES ('schema_version', '0');");
        !r)
      return std::unexpected(db_error(r.error()));
    if (auto r = tx->commit(); !r) return std::unexpected(db_error(r.error()));
    return 0;
  }
  auto text = conn.query_one<std::optional<std::string>>(
      "SELECT value FROM meta WHERE key = 'schema_version'",
      [](Statement& s) -> DbResult<std::optional<std::string>> { return s.column_optional_text(0); });
  if (!text) return std::unexpected(db_error(text.error()));
  // No row, or a null value, reads as "<missing>", which never parses.
  const bool present = text->has_value() && text->value().has_value();
  // ***text unwraps the query result, then the optional row, then the optional column value.
  std::string stored = present ? ***text : std::string("<missing>");
  auto version = present ? parse_version(stored) : std::nullopt;
  if (!version) return std::unexpected(MigrationError(MigrationError::UnreadableVersion{stored}));
  return *version;
}

}  // namespace

// The step's SQL and the version update share one transaction, so the stored number moves only
// together with the schema. Each early return leaves tx uncommitted.
MigrationResult<void> run_step(Connection& conn, const MigrationStep& step) {
  auto tx = Transaction::begin(conn);
  if (!tx) return std::unexpected(db_error(tx.error()));
  // Only a failure of the step's own SQL is reported as Step with its version; failures around it
  // are reported as Db.
  if (auto r = conn.exec(step.sql); !r)
    return std::unexpected(MigrationError(MigrationError::Step{step.version, r.error()}));
  if (auto r = conn.execute("UPDATE meta SET value = ?1 WHERE key = 'schema_version'", std::to_string(step.version));
      !r)
    return std::unexpected(db_error(r.error()));
  if (step.check_foreign_keys) {
    // Each foreign_key_check row names the child table in column 0 and the parent table in column
    // 2, which gives entries such as "item -> project", joined by commas.
    auto rows = conn.query<std::string>("PRAGMA foreign_key_check", [](Statement& s) -> DbResult<std::string> {
      return s.column_text(0) + " -> " + s.column_text(2);
    });
    if (!rows) return std::unexpected(db_error(rows.error()));
    std::string joined;
    for (const auto& row : *rows) {
      if (!joined.empty()) joined += ", ";
      joined += row;
    }
    // The check runs before the commit, so a dangling reference also keeps the step's changes and
    // the new version out of the file.
    if (!joined.empty())
      return std::unexpected(MigrationError(MigrationError::ForeignKeyViolation{step.version, joined}));
  }
  if (auto r = tx->commit(); !r) return std::unexpected(db_error(r.error()));
  return {};
}

MigrationResult<void> migrate(Connection& conn) {
  auto version = stored_version(conn);
  if (!version) return std::unexpected(version.error());
  // The check comes before any step runs, so an older build never writes to a file stored at a
  // newer version.
  if (*version > kSchemaVersion)
    return std::unexpected(MigrationError(MigrationError::NewerThanSupported{*version, kSchemaVersion}));

  for (const auto& step : migration_steps()) {
    // Steps at or below the stored version are skipped: with 4 stored, only the steps for 5 and 6
    // run, in list order.
    if (*version >= step.version) continue;
    if (!step.check_foreign_keys) {
      if (auto r = run_step(conn, step); !r) return std::unexpected(r.error());
      continue;
    }
    // This step rebuilds tables, which needs foreign keys off; they go back
    // on whatever the step's outcome.
    if (auto r = conn.exec("PRAGMA foreign_keys = OFF"); !r) return std::unexpected(db_error(r.error()));
    auto outcome = run_step(conn, step);
    // Foreign keys are switched back on before the outcome is examined. If switching them on
    // fails, that error is answered in place of the step's own result.
    if (auto r = conn.exec("PRAGMA foreign_keys = ON"); !r) return std::unexpected(db_error(r.error()));
    if (!outcome) return std::unexpected(outcome.error());
  }
  return {};
}

void ensure_extra_indexes(Connection& conn) {
  // The end of a list is found by (project_id, ord); without this index each
  // new record would visit every record of its project. Only speed hangs on
  // it: a file it cannot be made in (no record table, a lock held past the
  // busy timeout) opens all the same, and the next open tries again.
  (void)conn.exec("CREATE INDEX IF NOT EXISTS idx_item_project_ord ON item(project_id, ord)");
}

MigrationResult<Connection> open(const std::string& path) {
  // SQLite gives the journal files the database's own mode, so a file made
  // 0600 here keeps all of them private. Where it cannot be made, SQLite's
  // own open reports why.
  if (!path.empty() && path != ":memory:" && !path.starts_with("file:")) (void)shared::create_private_file(path);
  auto conn = Connection::open_default(path);
  if (!conn) return std::unexpected(db_error(conn.error()));
  if (auto r = configure(*conn); !r) return std::unexpected(r.error());
  if (auto r = migrate(*conn); !r) return std::unexpected(r.error());
  // Runs after migrate because the item table it indexes exists only from step 5 on.
  ensure_extra_indexes(*conn);
  return std::move(*conn);
}

}  // namespace tolvik::db
