// A whole core on a temporary data directory, called the way the page calls
// it: through the dispatcher, as the main window, with JSON arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/dispatch.hpp"
#include "startup/core_start.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::commands::testing {

inline constexpr std::string_view kNow = "2026-08-01T09:00";

class CommandFixture {
 public:
  CommandFixture();
  ~CommandFixture();

  const std::filesystem::path& data_dir() const { return dir_.path(); }
  std::filesystem::path attachments() const { return dir_.path() / "attachments"; }
  // A file outside the data directory, beside it in the temporary folder.
  std::filesystem::path outside(const std::string& name) const { return outside_.path() / name; }
  Managed& managed() { return managed_; }
  db::DbState& db() { return *core_->db; }
  Dispatcher& dispatcher() { return *dispatcher_; }

  Outcome call(std::string_view command, Json args = Json::object());
  // The answer of a call expected to succeed (a failed expectation otherwise).
  OrderedJson ok(std::string_view command, Json args = Json::object());
  // The AppError object of a call expected to fail.
  OrderedJson error(std::string_view command, Json args = Json::object());
  // The plain text of a call expected to be refused before it ran.
  std::string refused(std::string_view command, Json args = Json::object());

  // Shortcuts for the rows a test needs.
  std::string item(const std::string& title, Json extra = Json::object());
  std::string project(const std::string& name);
  std::string folder(const std::string& name);

  // The one number a statement answers.
  std::int64_t scalar(const std::string& sql);
  std::string text(const std::string& sql);
  std::vector<std::string> pending();

  // Console lines written while the fixture lives (stream, line).
  std::vector<std::pair<int, std::string>> console_lines() const;

 private:
  tolvik::testing::TempDir dir_;
  tolvik::testing::TempDir outside_;
  std::unique_ptr<startup::CoreState> core_;
  Managed managed_;
  std::unique_ptr<Dispatcher> dispatcher_;
  struct Lines;
  std::shared_ptr<Lines> lines_;
};

// Writes `text` to `path`, creating its folder.
void write_file(const std::filesystem::path& path, const std::string& text);
// A PNG of the given size, made with GdkPixbuf.
void write_png(const std::filesystem::path& path, int width, int height);

}  // namespace tolvik::commands::testing
