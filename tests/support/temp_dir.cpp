/*
 * Creates a uniquely named directory with mkdtemp and deletes it and all its contents on
 * destruction. Also provides helpers that read a whole file and report a path's permission bits.
 */
#include "support/temp_dir.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tolvik::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  std::string pattern = (base / "tolvik-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the directory with mode 0700. Failure throws,
  // so a constructed TempDir always has a directory.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int mode_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return -1;
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits. A regular file with
  // st_mode 0100644 gives 0644.
  return static_cast<int>(info.st_mode & 07777);
}

}  // namespace tolvik::testing
