// A key pair made by the system's minisign tool, and package signatures it
// makes with a trusted comment of our choosing: the files a release is
// actually signed with.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.hpp"

namespace tolvik::testing {

class MinisignKey {
 public:
  // Generates a password-less key pair in a temporary folder; throws when the
  // tool is missing or fails.
  MinisignKey();

  // The updater's key setting: Base64 of the public key file.
  std::string public_key_setting() const;
  // The signature file for `package`, as `minisign -S -t COMMENT` writes it;
  // without a comment the tool writes its own default one.
  std::string sign(std::string_view package, std::string_view trusted_comment = {}) const;

 private:
  TempDir dir_;
};

}  // namespace tolvik::testing
