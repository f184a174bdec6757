// An environment variable set for a stretch of code and put back as it was
// (its old value, or unset) when the stretch ends.
#pragma once

#include <optional>
#include <string>

namespace tolvik::shell {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace tolvik::shell
