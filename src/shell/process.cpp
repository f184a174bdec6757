#include "shell/process.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace tolvik::shell {

std::expected<void, std::string> restart_process(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  if (args.empty()) args.push_back(const_cast<char*>("tolvik"));
  args.push_back(nullptr);
  std::fflush(nullptr);  // console lines written so far must not be lost
  // The program's path, not /proc/self/exe: after an update was renamed into
  // place, the link still names the replaced file, which would run again.
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string program = length > 0 ? std::string(path, static_cast<size_t>(length)) : "/proc/self/exe";
  if (constexpr std::string_view kReplaced = " (deleted)"; program.ends_with(kReplaced))
    program.resize(program.size() - kReplaced.size());
  execv(program.c_str(), args.data());
  return std::unexpected(std::string("could not restart: ") + std::strerror(errno));
}

}  // namespace tolvik::shell
