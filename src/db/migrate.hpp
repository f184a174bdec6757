// Opening the database and bringing its schema to the newest version.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "db/schema.hpp"
#include "db/sqlite.hpp"

namespace tolvik::db {

class MigrationError {
 public:
  struct UnreadableVersion {
    std::string text;  // as stored, untrimmed
  };
  struct NewerThanSupported {
    std::int64_t found;
    std::int64_t supported;
  };
  struct Step {
    std::int64_t version;
    DbError source;  // the cause; not part of the message
  };
  struct ForeignKeyViolation {
    std::int64_t version;
    std::string violations;
  };
  struct Db {
    DbError error;
  };
  using Variant = std::variant<UnreadableVersion, NewerThanSupported, Step, ForeignKeyViolation, Db>;

  template <class T>
  MigrationError(T v) : v_(std::move(v)) {}

  const Variant& value() const { return v_; }
  template <class T>
  const T* get() const { return std::get_if<T>(&v_); }
  std::string message() const;
  // The SQLite error behind a Step or Db failure, if any.
  const DbError* cause() const;

 private:
  Variant v_;
};

template <class T>
using MigrationResult = std::expected<T, MigrationError>;

// Opens (creating if missing, mode 0600) and configures the connection, then
// migrates it to kSchemaVersion.
MigrationResult<Connection> open(const std::string& path);

// Brings an open connection from its stored version to kSchemaVersion.
MigrationResult<void> migrate(Connection& conn);

// Indexes kept beside the numbered steps, created when missing each time a
// file is opened: `idx_item_project_ord`. They change neither the steps nor
// the stored version, so every build that reads the version still reads the
// file. Best effort: a file where one cannot be made still opens.
void ensure_extra_indexes(Connection& conn);

// Applies one step in its own transaction; on any failure the schema and the
// stored version stay as they were.
MigrationResult<void> run_step(Connection& conn, const MigrationStep& step);

// Reads the stored schema version text as a signed 64-bit decimal: optional
// sign, digits only, white space trimmed at both ends.
std::optional<std::int64_t> parse_version(std::string_view text);

// `text` in double quotes with quotes, backslashes and control characters
// escaped, as a string literal would show it.
std::string quote_escaped(std::string_view text);

}  // namespace tolvik::db
