/*
 * Makes a minisign key pair in its own temporary folder and signs packages with it by running the
 * minisign tool. The public key file and each signature file the tool writes are read back as
 * text. Signing writes the package to a fresh file beside the keys first.
 */
#include "support/minisign_key.hpp"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/process.hpp"
#include "update/signature.hpp"

namespace tolvik::testing {
namespace {

constexpr const char* kTool = "/usr/bin/minisign";

void run(const std::vector<std::string>& argv) {
  auto done = run_process(argv, "", 60);
  // argv[0] and argv[1] name the tool and its mode in the message, followed by the tool's own
  // output. A non-zero exit, a timeout or a failed start all throw.
  if (done.exit_code != 0) throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + done.err + done.out);
}

}  // namespace

MinisignKey::MinisignKey() {
  run({kTool, "-G", "-W", "-p", (dir_ / "key.pub").string(), "-s", (dir_ / "key.sec").string()});
}

std::string MinisignKey::public_key_setting() const { return update::base64_encode(read_file(dir_ / "key.pub")); }

std::string MinisignKey::sign(std::string_view package, std::string_view trusted_comment) const {
  // The counter is shared by all keys, so each call writes a file name no other call has used.
  static std::atomic<int> counter{0};
  const auto file = dir_ / ("package-" + std::to_string(counter++));
  {
    std::ofstream out(file, std::ios::binary);
    out << package;
  }
  std::vector<std::string> argv{kTool, "-S", "-W", "-s", (dir_ / "key.sec").string(), "-m", file.string()};
  if (!trusted_comment.empty()) {
    argv.push_back("-t");
    argv.emplace_back(trusted_comment);
  }
  run(argv);
  return read_file(file.string() + ".minisig");
}

}  // namespace tolvik::testing
