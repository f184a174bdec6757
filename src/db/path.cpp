/*
 * Finds the application's data directory and prepares the database path inside it. XdgAppDirs
 * looks at TOLVIK_DATA_DIR, then XDG_DATA_HOME, then HOME, using the first that is usable.
 * resolve_db_path asks any AppDirs for the directory, creates it privately and confirms that it is
 * a directory before joining kDbFileName.
 */
#include "db/path.hpp"

#include <cstdlib>
#include <system_error>

#include "shared/private_files.hpp"

namespace tolvik::db {

std::expected<std::filesystem::path, std::string> XdgAppDirs::data_dir() const {
  if (const char* dir = std::getenv("TOLVIK_DATA_DIR"); dir && *dir) return std::filesystem::path(dir);
  // A relative XDG_DATA_HOME such as "data" is passed over and HOME is used instead; an empty
  // variable is passed over too.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "tolvik";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tolvik";
  return std::unexpected(std::string("could not resolve the application data directory: HOME is not set"));
}

std::expected<std::filesystem::path, std::string> resolve_db_path(const AppDirs& dirs) {
  auto dir = dirs.data_dir();
  if (!dir) return std::unexpected(dir.error());
  // Only the person may look into it; a folder that exists keeps its mode.
  if (auto ec = shared::create_private_directories(*dir); ec)
    return std::unexpected("could not create " + dir->string() + ": " + ec.message());
  std::error_code ec;
  // This catches a path that exists but is not a directory. An error from is_directory also reads
  // as false here.
  if (!std::filesystem::is_directory(*dir, ec))
    return std::unexpected("could not create " + dir->string() + ": not a directory");
  return *dir / kDbFileName;
}

}  // namespace tolvik::db
