// A fresh directory under the system's temporary folder, removed with its
// contents when the value goes out of scope.
#pragma once

#include <filesystem>
#include <string>

namespace tolvik::testing {

class TempDir {
 public:
  TempDir();
  // Under `base` instead, e.g. a memory-backed folder where fsync is free.
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file, or empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The permission bits of a file or folder as stat reports them (a link is
// not followed), or -1 when it cannot be read.
int mode_of(const std::filesystem::path& path);

}  // namespace tolvik::testing
