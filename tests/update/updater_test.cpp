/*
 * Tests the updater both by its parts and as a whole. The parts are version ordering, signature
 * and key parsing, the check of the version named in a signature, the sweep of stale staged copies
 * and the wire form of download events. Updater itself runs against a loopback server serving a
 * manifest, package and signature. The fixture writes an old program with mode 0750 as the target,
 * and each case checks that the target holds either the new bytes or the old ones and that nothing
 * else is left in its folder. download_and_install depends on the last check and refuses when that
 * check found no update.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "support/temp_dir.hpp"
#include "update/wire.hpp"
#include "support/loopback_server.hpp"
#include "update/signature.hpp"
#include "support/minisign_key.hpp"
#include "support/process.hpp"
#include "support/signing_key.hpp"
#include "update/signed_version.hpp"
#include "update/install.hpp"
#include "update/updater.hpp"
#include "update/version.hpp"

namespace tolvik::update {
namespace {

namespace fs = std::filesystem;
using testing::CannedAnswer;
using testing::LoopbackServer;
using testing::MinisignKey;
using testing::SigningKey;
using testing::read_file;

// Binary mode so the bytes land exactly as given.
void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(UpdateVersion, OrdersReleasesAndRefusesWhatItCannotRead) {
  struct Case {
    const char* offered;
    const char* running;
    bool newer;
  };
  // Parts compare as numbers, so 0.1.10 is newer than 0.1.9. A leading v on the offered version is
  // read, a pre-release is older than its release, and rc.2 is newer than rc.1.
  for (const Case& c : {Case{"0.2.0", "0.1.0", true}, Case{"0.1.10", "0.1.9", true}, Case{"1.0.0", "0.99.99", true},
                        Case{"v0.1.1", "0.1.0", true}, Case{"0.1.0", "0.1.0", false}, Case{"0.0.9", "0.1.0", false},
                        Case{"0.1.0-beta", "0.1.0", false}, Case{"0.1.0", "0.1.0-beta", true},
                        Case{"0.1.0-rc.2", "0.1.0-rc.1", true}}) {
    auto answer = is_newer(c.offered, c.running);
    ASSERT_TRUE(answer) << c.offered;
    EXPECT_EQ(*answer, c.newer) << c.offered << " against " << c.running;
  }
  // Each of these is unreadable, so is_newer fails rather than answering false: missing or extra
  // parts, a letter, a leading zero, an empty pre-release or a leading hyphen.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "1.x.3", "01.2.3", "1.2.3-", "-1.2.3"})
    EXPECT_FALSE(is_newer(bad, "0.1.0")) << bad;
}

TEST(UpdateSignature, VerifiesBothFormsAndRefusesEveryAlteration) {
  const auto key = SigningKey::generate();
  const auto parsed = parse_public_key_setting(key.public_key_setting());
  ASSERT_TRUE(parsed) << parsed.error();
  const std::string package = "a new program\x01\x02";

  // verify_package returns the trusted comment on success; without a comment argument, sign gives
  // the comment tolvik 0.2.0.
  EXPECT_EQ(verify_package(package, key.sign(package, true), *parsed), "tolvik 0.2.0");
  EXPECT_EQ(verify_package(package, key.sign(package, false, "tolvik 1.0.0 linux"), *parsed), "tolvik 1.0.0 linux");

  const auto other = SigningKey::generate();
  // An old package's signature whose comment is made to name a newer version.
  std::string swapped_comment = key.sign(package, true, "tolvik 0.0.9");
  // The replacement has the same 12 characters, so only the text of the signed comment differs,
  // and the signature must fail on it.
  swapped_comment.replace(swapped_comment.find("tolvik 0.0.9"), 12, "tolvik 9.0.0");
  // The same key id with another key's signature: the key id matches, the bytes do not.
  SigningKey impostor = other;
  // The copy keeps the other key's signing material but carries this key's id.
  impostor.key_id = key.key_id;
  struct Case {
    const char* what;
    std::string package;
    std::string signature;
  };
  for (const Case& c : {Case{"another package", "a different program", key.sign(package)},
                        Case{"another key", package, other.sign(package)},
                        Case{"another key under this key's id", package, impostor.sign(package)},
                        Case{"an altered trusted comment", package, swapped_comment},
                        Case{"no signature file", package, "<html>not found</html>"},
                        Case{"an empty file", package, ""}}) {
    auto verified = verify_package(c.package, c.signature, *parsed);
    ASSERT_FALSE(verified) << c.what;
    // Every refusal mentions the signature in its message.
    EXPECT_NE(verified.error().find("signature"), std::string::npos) << c.what << ": " << verified.error();
  }
}

TEST(UpdateSignature, KeySettingMustBeTheBase64OfATwoLineKeyFile) {
  const auto key = SigningKey::generate();
  EXPECT_TRUE(parse_public_key_file(key.public_key_file()));
  // An empty setting, one that is not base64, a file of one line, and a two-line file whose key
  // line does not parse are all refused.
  for (const std::string& bad :
       {std::string(""), std::string("not base64 !"), base64_encode("just one line\n"),
        base64_encode("untrusted comment: x\n" + base64_encode("Xy0123456789") + "\n")})
    EXPECT_FALSE(parse_public_key_setting(bad)) << bad;
}

// Larger than one network read, so the download arrives in several pieces.
std::string large_program() {
  // 700000 bytes of n followed by new, 700003 in all.
  std::string program(700'000, 'n');
  program.append("new");
  return program;
}

// One target file and one key per test; each test starts its own server.
class UpdaterAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = dir_.path() / "tolvik";
    // The target starts as a small script with mode 0750, which the install must keep.
    write_file(target_, old_program_);
    ::chmod(target_.c_str(), 0750);
  }

  static CannedAnswer manifest(const std::string& version) {
    // The url's package path matches the one answers serves, and the signature is served at that
    // path with .sig added.
    return {200, R"({"version":")" + version + R"(","notes":"修复若干问题","url":"{base}/pkg/tolvik"})", true,
            std::nullopt, "application/json"};
  }

  std::map<std::string, CannedAnswer> answers(const std::string& version, CannedAnswer package,
                                              std::string signature) const {
    return {{"/v1/update/linux/x86_64/0.1.0", manifest(version)},
            {"/pkg/tolvik", std::move(package)},
            {"/pkg/tolvik.sig", CannedAnswer{200, std::move(signature)}}};
  }

  // Every updater here checks as version 0.1.0 on linux x86_64, which matches the manifest path
  // the server answers.
  Updater updater_for(const std::string& base) const {
    return Updater(UpdateSettings{base, key_.public_key_setting(), "0.1.0", "linux", "x86_64", target_});
  }

  // Folder entries besides the target: an install must leave none behind.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Anything that is not the target counts: a staged copy, a folder or a link.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path() != target_) names.push_back(entry.path().filename().string());
    return names;
  }

  testing::TempDir dir_;
  fs::path target_;
  const std::string old_program_ = "#!/bin/sh\necho old\n";
  const std::string new_program_ = large_program();
  const SigningKey key_ = SigningKey::generate();
};

TEST_F(UpdaterAgainstServer, AGoodPackageReplacesTheFileAndProgressAddsUp) {
  // The same install runs once with a content length in the answer and once without, each time
  // rewriting the old program first.
  for (bool with_length : {true, false}) {
    SCOPED_TRACE(with_length ? "with a content length" : "without a content length");
    write_file(target_, old_program_);
    LoopbackServer server(answers("0.2.0", CannedAnswer{200, new_program_, with_length}, key_.sign(new_program_)));
    Updater updater = updater_for(server.base());

    auto found = updater.check();
    ASSERT_TRUE(found) << found.error();
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->version, "0.2.0");
    EXPECT_EQ((*found)->notes, "修复若干问题");

    std::vector<DownloadEvent> events;
    auto installed = updater.download_and_install("0.2.0", [&](const DownloadEvent& e) { events.push_back(e); });
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(read_file(target_), new_program_);
    struct stat st{};
    ASSERT_EQ(::stat(target_.c_str(), &st), 0);
    // The low 12 mode bits must still be 0750 after the file is replaced.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_TRUE(leftovers().empty());

    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
    // Started carries the length only when the server sent one.
    EXPECT_EQ(events.front().content_length,
              with_length ? std::optional<std::int64_t>(new_program_.size()) : std::nullopt);
    EXPECT_EQ(events.back().kind, DownloadEvent::Kind::Finished);
    std::int64_t received = 0;
    // Every event between the first and the last is Progress, and their sizes add up to the whole
    // package.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i].kind, DownloadEvent::Kind::Progress);
      received += events[i].chunk_length;
    }
    EXPECT_EQ(received, static_cast<std::int64_t>(new_program_.size()));
  }
}

TEST_F(UpdaterAgainstServer, EveryFailureLeavesTheRunningFileAsItWas) {
  const std::string good_signature = key_.sign(new_program_);
  const auto other = SigningKey::generate();
  struct Case {
    const char* what;
    std::map<std::string, CannedAnswer> answers;
    bool reachable;
    const char* check_error;    // the check fails with this in its text
    const char* install_error;  // else the install does
  };
  // Each case fails either at the check or at the install, never both. A download cut at 4096
  // bytes is caught as ended early when a length was sent; without a length, the short file is
  // caught only by the signature.
  const std::vector<Case> cases = {
      {"a bad signature", answers("0.2.0", {200, new_program_}, other.sign(new_program_)), true, nullptr,
       "signature"},
      {"a signature of another package", answers("0.2.0", {200, new_program_}, key_.sign("something else")), true,
       nullptr, "signature"},
      {"a missing signature file",
       {{"/v1/update/linux/x86_64/0.1.0", manifest("0.2.0")}, {"/pkg/tolvik", {200, new_program_}}}, true, nullptr,
       "signature"},
      {"a download cut short of its length",
       answers("0.2.0", CannedAnswer{200, new_program_, true, 4096}, good_signature), true, nullptr, "ended early"},
      {"a download cut short without a length",
       answers("0.2.0", CannedAnswer{200, new_program_, false, 4096}, good_signature), true, nullptr, "signature"},
      {"an unreachable server", {}, false, "error sending request", nullptr},
      {"an older version", answers("0.0.9", {200, new_program_}, good_signature), true, "not newer", nullptr},
      {"the same version", answers("0.1.0", {200, new_program_}, good_signature), true, "not newer", nullptr},
      {"a manifest that is not one",
       {{"/v1/update/linux/x86_64/0.1.0", CannedAnswer{200, "<html></html>"}}}, true, "not an update description",
       nullptr},
      {"a server error", {{"/v1/update/linux/x86_64/0.1.0", CannedAnswer{503, "busy"}}}, true, "answered 503",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(target_, old_program_);
    LoopbackServer server(c.answers);
    // The unreachable case points at a closed port instead of the server.
    Updater updater =
        updater_for(c.reachable ? server.base() : "http://127.0.0.1:" + std::to_string(testing::closed_port()));
    auto found = updater.check();
    if (c.check_error) {
      ASSERT_FALSE(found);
      EXPECT_NE(found.error().find(c.check_error), std::string::npos) << found.error();
    } else {
      ASSERT_TRUE(found && found->has_value()) << (found ? "no update" : found.error());
      // The install asks for the version the check found.
      auto installed = updater.download_and_install((*found)->version, {});
      ASSERT_FALSE(installed);
      EXPECT_NE(installed.error().find(c.install_error), std::string::npos) << installed.error();
    }
    // After each failure the old program is unchanged and nothing is left beside it.
    EXPECT_EQ(read_file(target_), old_program_);
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(UpdaterAgainstServer, NothingNewerAndNoCheckInstallNothing) {
  // 204 with no body means there is no update.
  LoopbackServer server({{"/v1/update/linux/x86_64/0.1.0", CannedAnswer{204, ""}}});
  Updater updater = updater_for(server.base());
  auto found = updater.check();
  ASSERT_TRUE(found) << found.error();
  EXPECT_FALSE(found->has_value());
  auto installed = updater.download_and_install("0.2.0", {});
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().find("last check"), std::string::npos);
  EXPECT_EQ(read_file(target_), old_program_);
  // Only the manifest was asked for, so the refused install downloaded nothing.
  EXPECT_EQ(server.paths_asked(), std::vector<std::string>{"/v1/update/linux/x86_64/0.1.0"});
}

TEST_F(UpdaterAgainstServer, AnInstallThatCannotRenameLeavesNothingBehind) {
  // A folder where the program should be: the new file is written beside it,
  // the rename over it fails, and the written file goes again.
  fs::remove(target_);
  fs::create_directory(target_);
  write_file(target_ / "kept", old_program_);
  LoopbackServer server(answers("0.2.0", {200, new_program_}, key_.sign(new_program_)));
  Updater updater = updater_for(server.base());
  ASSERT_TRUE(updater.check());
  auto installed = updater.download_and_install("0.2.0", {});
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().find("could not install the update"), std::string::npos) << installed.error();
  // The folder and its contents are untouched.
  EXPECT_EQ(read_file(target_ / "kept"), old_program_);
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

TEST(StaleCopies, OnlyUnlockedStagedCopiesOfThisProgramGo) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "tolvik-copy";
  write_file(target, "running");
  const fs::path outside = dir.path() / "outside";
  write_file(outside, "not ours");
  // Name, what it is: f a file, d a folder, l a link to `outside`, h a
  // file an install in this process is writing (locked), and whether the
  // sweep removes it.
  const struct {
    const char* name;
    char kind;
    bool removed;
  } entries[] = {
      {".tolvik-copy.update-a1B2c3", 'f', true},
      {".tolvik-copy.update-Zz9yx0", 'f', true},
      {".tolvik-copy.update-inUse1", 'h', false},
      {".tolvik-copy.update-short", 'f', false},
      {".tolvik-copy.update-sevenCh", 'f', false},
      {".tolvik.update-a1B2c3", 'f', false},
      {"tolvik-copy.update-a1B2c3", 'f', false},
      {".tolvik-copy.update-linked", 'l', false},
      {".tolvik-copy.update-folder", 'd', false},
  };
  // Descriptors stay open until after the sweep, because closing one drops its lock.
  std::vector<int> held;
  for (const auto& e : entries) {
    const fs::path path = dir.path() / e.name;
    if (e.kind == 'd') fs::create_directory(path);
    else if (e.kind == 'l') fs::create_symlink(outside, path);
    else write_file(path, "partial package");
    if (e.kind == 'h') {
      // A read-only descriptor is enough for flock; LOCK_NB makes the setup fail at once instead
      // of waiting if the lock were already taken.
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
      held.push_back(fd);
    }
  }
  const StaleCopies swept = remove_stale_staged_copies(target);
  // Only the two unlocked regular files go, each named with a dot, the target's name, .update- and
  // six characters. Suffixes of five or seven characters, another program's name, a name without
  // the dot, the locked file, the link and the folder all stay.
  EXPECT_EQ(swept.removed, 2);
  EXPECT_TRUE(swept.failures.empty()) << ::testing::PrintToString(swept.failures);
  for (const auto& e : entries) {
    // symlink_status checks the link itself, not the file it points to.
    EXPECT_EQ(fs::exists(fs::symlink_status(dir.path() / e.name)), !e.removed) << e.name;
  }
  EXPECT_EQ(read_file(target), "running");
  EXPECT_EQ(read_file(outside), "not ours");
  for (int fd : held) ::close(fd);

  // A folder that does not exist gives one failure and no removal.
  const StaleCopies missing = remove_stale_staged_copies(dir.path() / "gone" / "tolvik");
  EXPECT_EQ(missing.removed, 0);
  ASSERT_EQ(missing.failures.size(), 1u);
  EXPECT_NE(missing.failures[0].find("could not look for stale update copies"), std::string::npos);
}

TEST(StaleCopies, ACopyGoesOnceTheProcessWritingItIsKilled) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "tolvik";
  write_file(target, "running");
  const fs::path staged = dir.path() / ".tolvik.update-Kd93xQ";
  write_file(staged, "partial package");
  // Another process holds the copy as an install does while it writes.
  testing::Spawned writer({"/usr/bin/flock", "--close", "-x", staged.string(), "/bin/sh", "-c", "echo held; read x"});
  ASSERT_EQ(writer.read_line(60000), "held");
  EXPECT_EQ(remove_stale_staged_copies(target).removed, 0);
  EXPECT_TRUE(fs::exists(staged));
  // Killing the lock holder ends its lock, so the next sweep removes the copy.
  writer.kill_and_wait(SIGKILL);
  writer.close_input();
  EXPECT_EQ(remove_stale_staged_copies(target).removed, 1);
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_EQ(read_file(target), "running");
}

TEST_F(UpdaterAgainstServer, StaleCopiesGoAtStartAndBeforeADownload) {
  // A copy left before the updater exists is removed when it is constructed, before check runs.
  const fs::path stale = dir_.path() / ".tolvik.update-0ld111";
  write_file(stale, "left by a killed install");
  LoopbackServer server(answers("0.2.0", {200, new_program_}, key_.sign(new_program_)));
  Updater updater = updater_for(server.base());
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
  EXPECT_EQ(read_file(target_), old_program_);

  ASSERT_TRUE(updater.check());
  // Killed while this copy was running, by another copy of the program.
  write_file(dir_.path() / ".tolvik.update-0ld222", "left by a killed install");
  // download_and_install sweeps again before downloading, so this second copy is gone too.
  auto installed = updater.download_and_install("0.2.0", {});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(read_file(target_), new_program_);
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

TEST(UpdateSignedVersion, MustNameTheOfferedVersionAndBeNewer) {
  struct Case {
    const char* comment;
    const char* offered;
    const char* error;  // nullptr: accepted
  };
  // The comment must be exactly tolvik, one space and a version equal to the offered one: no v, no
  // other spacing or tab, nothing after it, and the name in lower case. A differing version fails
  // as a mismatch before any ordering, as with 0.0.9 offered as 9.0.0; a matching one must also be
  // newer than the running 0.1.0.
  for (const Case& c : {Case{"tolvik 0.2.0", "0.2.0", nullptr},
                        Case{"tolvik v0.2.0", "0.2.0", "signature is for version v0.2.0, not the offered 0.2.0"},
                        Case{"tolvik 0.2", "0.2.0", "signature is for version 0.2, not the offered 0.2.0"},
                        Case{"tolvik  0.2.0", "0.2.0", "names no version"},
                        Case{"tolvik 0.2.0 ", "0.2.0", "names no version"},
                        Case{" tolvik 0.2.0", "0.2.0", "names no version"},
                        Case{"tolvik\t0.2.0", "0.2.0", "names no version"},
                        Case{"tolvik 0.2.0\tlinux x86_64", "0.2.0", "names no version"},
                        Case{"tolvik 0.2.0 linux", "0.2.0", "names no version"},
                        Case{"Tolvik 0.2.0", "0.2.0", "names no version"},
                        Case{"tolvik0.2.0", "0.2.0", "names no version"},
                        Case{"tolvik 0.0.9", "9.0.0", "the update signature is for version 0.0.9, not the offered 9.0.0"},
                        Case{"tolvik 0.2.0-rc.1", "0.2.0", "signature is for version 0.2.0-rc.1"},
                        Case{"tolvik nine", "0.2.0", "signature is for version nine"},
                        Case{"timestamp:1700000000\tfile:tolvik", "0.2.0", "the update signature names no version"},
                        Case{"other 0.2.0", "0.2.0", "names no version"}, Case{"tolvik", "0.2.0", "names no version"},
                        Case{"", "0.2.0", "names no version"},
                        Case{"tolvik 0.1.0", "0.1.0", "the signed version 0.1.0 is not newer than the running 0.1.0"},
                        Case{"tolvik 0.0.9", "0.0.9", "not newer"}}) {
    SCOPED_TRACE(c.comment);
    auto checked = check_signed_version(c.comment, c.offered, "0.1.0");
    if (!c.error) {
      EXPECT_TRUE(checked) << checked.error();
      continue;
    }
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find(c.error), std::string::npos) << checked.error();
  }
}

// Keys and signatures from the minisign tool a release is signed with.
TEST_F(UpdaterAgainstServer, OnlyAPackageSignedAsTheOfferedNewerVersionIsInstalled) {
  const MinisignKey release_key;
  const std::string old_build = "#!/bin/sh\necho 0.0.9, with its old faults\n";
  struct Case {
    const char* what;
    std::string offered;
    std::string package;
    std::string signature;
    const char* install_error;  // nullptr: installed
  };
  // Only the last case names the offered version exactly and installs; the first shows that a
  // genuinely signed old build cannot pass as a newer one.
  const std::vector<Case> cases = {
      {"an old build offered as 9.0.0", "9.0.0", old_build, release_key.sign(old_build, "tolvik 0.0.9"),
       "the update signature is for version 0.0.9, not the offered 9.0.0"},
      {"a signature without a version", "0.2.0", new_program_, release_key.sign(new_program_),
       "the update signature names no version"},
      {"a signature naming another version", "0.3.0", new_program_, release_key.sign(new_program_, "tolvik 0.2.0"),
       "the update signature is for version 0.2.0, not the offered 0.3.0"},
      {"a signature naming another program", "0.2.0", new_program_, release_key.sign(new_program_, "other 0.2.0"),
       "names no version"},
      {"the offered version spelt another way", "0.2.0", new_program_, release_key.sign(new_program_, "tolvik v0.2.0"),
       "the update signature is for version v0.2.0, not the offered 0.2.0"},
      {"more words after the version", "0.2.0", new_program_,
       release_key.sign(new_program_, "tolvik 0.2.0 linux"), "names no version"},
      {"the signed version offered", "0.2.0", new_program_, release_key.sign(new_program_, "tolvik 0.2.0"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(target_, old_program_);
    LoopbackServer server({{"/v1/update/linux/x86_64/0.1.0", manifest(c.offered)},
                           {"/pkg/tolvik", {200, c.package}},
                           {"/pkg/tolvik.sig", {200, c.signature}}});
    // The updater is given the minisign public key, not the fixture's key.
    Updater updater(UpdateSettings{server.base(), release_key.public_key_setting(), "0.1.0", "linux", "x86_64", target_});
    auto found = updater.check();
    ASSERT_TRUE(found && found->has_value()) << (found ? "no update" : found.error());
    auto installed = updater.download_and_install(c.offered, {});
    if (!c.install_error) {
      ASSERT_TRUE(installed) << installed.error();
      EXPECT_EQ(read_file(target_), c.package);
      continue;
    }
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().find(c.install_error), std::string::npos) << installed.error();
    EXPECT_EQ(read_file(target_), old_program_);
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(UpdaterAgainstServer, ARedirectToAnAddressThatIsNotWebIsToldAsSuch) {
  // Redirects from the package path to file and ftp addresses are refused, and the message names
  // both addresses.
  for (const char* location : {"file:///etc/passwd", "ftp://127.0.0.1/tolvik"}) {
    SCOPED_TRACE(location);
    LoopbackServer server({{"/v1/update/linux/x86_64/0.1.0", manifest("0.2.0")},
                           {"/pkg/tolvik", testing::redirect_to(location)}});
    Updater updater = updater_for(server.base());
    ASSERT_TRUE(updater.check());
    auto installed = updater.download_and_install("0.2.0", {});
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "the update server sent the download from " + server.base() + "/pkg/tolvik on to " +
                                     location + ", and that address is not http or https");
    EXPECT_EQ(read_file(target_), old_program_);
  }
  // An ftp base fails at the check, and the message names the full manifest address.
  Updater direct(UpdateSettings{"ftp://127.0.0.1", key_.public_key_setting(), "0.1.0", "linux", "x86_64", target_});
  auto checked = direct.check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), "the address ftp://127.0.0.1/v1/update/linux/x86_64/0.1.0 is not http or https");
}

TEST_F(UpdaterAgainstServer, ACopyWithoutAnUpdateKeySaysSoAndDownloadsNothing) {
  LoopbackServer server(answers("0.2.0", {200, new_program_}, key_.sign(new_program_)));
  // With this key setting the check still succeeds, but the install refuses before downloading, as
  // paths_asked shows.
  Updater updater(UpdateSettings{server.base(), "", "0.1.0", "linux", "x86_64", target_});
  ASSERT_TRUE(updater.check());
  auto installed = updater.download_and_install("0.2.0", {});
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "this copy has no update key, so it cannot install updates");
  EXPECT_EQ(server.paths_asked(), std::vector<std::string>{"/v1/update/linux/x86_64/0.1.0"});
  EXPECT_EQ(read_file(target_), old_program_);
}

TEST(UpdateEvents, TravelInTheirWireForm) {
  // contentLength is null when unknown; Progress carries only chunkLength and Finished only its
  // name, whatever the other fields hold.
  EXPECT_EQ(download_event_json({DownloadEvent::Kind::Started, 20, 0}), R"({"event":"Started","contentLength":20})");
  EXPECT_EQ(download_event_json({DownloadEvent::Kind::Started, std::nullopt, 0}),
            R"({"event":"Started","contentLength":null})");
  EXPECT_EQ(download_event_json({DownloadEvent::Kind::Progress, std::nullopt, 512}),
            R"({"event":"Progress","chunkLength":512})");
  EXPECT_EQ(download_event_json({DownloadEvent::Kind::Finished, std::nullopt, 0}), R"({"event":"Finished"})");
}

}  // namespace
}  // namespace tolvik::update
