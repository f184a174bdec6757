#include "shell/process.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolvik::shell {

std::expected<void, std::string> restart_process(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  if (args.empty()) args.push_back(const_cast<char*>("tolvik"));
  args.push_back(nullptr);
  std::fflush(nullptr);  // console lines written so far must not be lost
  execv("/proc/self/exe", args.data());
  return std::unexpected(std::string("could not restart: ") + std::strerror(errno));
}

}  // namespace tolvik::shell
