// Where the database file lives.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tolvik::db {

// The application's data directory, as the platform resolves it.
class AppDirs {
 public:
  virtual ~AppDirs() = default;
  // The directory, or a text saying why it cannot be resolved.
  virtual std::expected<std::filesystem::path, std::string> data_dir() const = 0;
};

// $TOLVIK_DATA_DIR when set, else $XDG_DATA_HOME/tolvik, else
// ~/.local/share/tolvik.
class XdgAppDirs final : public AppDirs {
 public:
  std::expected<std::filesystem::path, std::string> data_dir() const override;
};

// A fixed directory (tests, the command driver).
class FixedAppDirs final : public AppDirs {
 public:
  explicit FixedAppDirs(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::expected<std::filesystem::path, std::string> data_dir() const override { return dir_; }

 private:
  std::filesystem::path dir_;
};

inline constexpr const char* kDbFileName = "tolvik.db";

// Creates the data directory with its missing parents (each new one 0700) and
// answers the path of "tolvik.db" inside it; the error text says what went
// wrong.
std::expected<std::filesystem::path, std::string> resolve_db_path(const AppDirs& dirs);

}  // namespace tolvik::db
