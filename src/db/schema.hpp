// The schema steps, oldest first. A file format: files written by earlier
// builds must keep opening, so a step's SQL never changes once released.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvik::db {

struct MigrationStep {
  std::string_view sql;       // a batch of statements
  std::int64_t version;       // the schema version after the step
  bool check_foreign_keys;    // run PRAGMA foreign_key_check before committing
};

inline constexpr std::int64_t kSchemaVersion = 6;

// Steps 2 to 6, in order.
std::span<const MigrationStep> migration_steps();
// The step that brings the schema to `version`, or null when there is none.
const MigrationStep* migration_step(std::int64_t version);

}  // namespace tolvik::db
