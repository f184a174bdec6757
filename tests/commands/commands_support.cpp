/*
 * Implements the CommandFixture used by the command tests: it starts a full core on a temporary
 * directory, routes commands through a Dispatcher as the main window, captures console lines, and
 * offers helpers that create records, read the database and write files. Each helper that expects
 * a given outcome records a non-fatal failure and returns an empty value when it gets another, so
 * one bad call does not end the test.
 */
#include "commands_support.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "shared/console.hpp"
#include "db/state.hpp"

namespace tolvik::commands::testing {

// Shared by the fixture and the console sink; lines is only touched under the mutex, both by the
// sink and by console_lines.
struct CommandFixture::Lines {
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> lines;
};

CommandFixture::CommandFixture() : lines_(std::make_shared<Lines>()) {
  // The sink is installed before the core starts, so lines written during start-up are captured;
  // it holds its own copy of the shared_ptr, so the vector lives as long as the sink does.
  shared::console::set_sink([lines = lines_](int stream, const std::string& line) {
    std::lock_guard lock(lines->mutex);
    lines->lines.emplace_back(stream, line);
  });
  auto core = startup::start_core(db::FixedAppDirs(dir_.path()));
  if (!core) throw std::runtime_error("the core did not start: " + core.error());
  core_ = std::move(*core);
  managed_ = core_->managed();
  dispatcher_ = std::make_unique<Dispatcher>(managed_, 4);
}

CommandFixture::~CommandFixture() {
  // The dispatcher goes before the sink is cleared, so anything written while it is torn down
  // still lands in lines_.
  dispatcher_.reset();
  shared::console::set_sink({});
}

Outcome CommandFixture::call(std::string_view command, Json args) {
  return dispatcher_->call(kMainWindow, command, std::move(args));
}

namespace {
std::string describe(const Outcome& out) {
  switch (out.kind) {
    case Outcome::Kind::Ok: return "ok " + out.value().dump();
    case Outcome::Kind::Error: return "error " + out.value().dump();
    case Outcome::Kind::Refused: return "refused " + out.text;
  }
  // Reached only for a kind outside the three listed.
  return {};
}
}  // namespace

OrderedJson CommandFixture::ok(std::string_view command, Json args) {
  auto out = call(command, args);
  if (out.kind != Outcome::Kind::Ok) {
    ADD_FAILURE() << command << " " << args.dump() << ": " << describe(out);
    // ADD_FAILURE does not end the test; null lets the caller go on.
    return nullptr;
  }
  return out.value();
}

OrderedJson CommandFixture::error(std::string_view command, Json args) {
  auto out = call(command, args);
  if (out.kind != Outcome::Kind::Error) {
    ADD_FAILURE() << command << " " << args.dump() << " should fail: " << describe(out);
    return nullptr;
  }
  return out.value();
}

std::string CommandFixture::refused(std::string_view command, Json args) {
  auto out = call(command, args);
  if (out.kind != Outcome::Kind::Refused) {
    ADD_FAILURE() << command << " " << args.dump() << " should be refused: " << describe(out);
    return {};
  }
  return out.text;
}

std::string CommandFixture::item(const std::string& title, Json extra) {
  Json input = {{"kind", "todo"}, {"title", title}};
  // extra is merged over the defaults, so it can replace kind or title as well as add fields.
  input.update(extra);
  auto id = ok("create_item", {{"item", input}, {"now", kNow}});
  // An empty id means create_item failed, which ok has already reported.
  return id.is_string() ? id.get<std::string>() : std::string();
}

std::string CommandFixture::project(const std::string& name) {
  auto id = ok("create_project", {{"name", name}, {"now", kNow}});
  return id.is_string() ? id.get<std::string>() : std::string();
}

std::string CommandFixture::folder(const std::string& name) {
  auto id = ok("create_folder", {{"name", name}, {"now", kNow}});
  return id.is_string() ? id.get<std::string>() : std::string();
}

std::int64_t CommandFixture::scalar(const std::string& sql) {
  auto conn = core_->db->conn();
  auto stmt = conn->prepare(sql);
  // A failed prepare, a step error and an empty result all give -1 after a failure is recorded.
  if (!stmt || !stmt->step().value_or(false)) {
    ADD_FAILURE() << "no answer to " << sql;
    return -1;
  }
  return stmt->column_int64(0);
}

std::string CommandFixture::text(const std::string& sql) {
  auto conn = core_->db->conn();
  auto stmt = conn->prepare(sql);
  if (!stmt || !stmt->step().value_or(false)) {
    ADD_FAILURE() << "no answer to " << sql;
    return {};
  }
  return stmt->column_text(0);
}

std::vector<std::string> CommandFixture::pending() {
  auto conn = core_->db->conn();
  // Sorted by rel_path so comparisons do not depend on insertion order.
  auto rows = conn->query<std::string>(
      "SELECT rel_path FROM attachment_pending_deletion ORDER BY rel_path",
      [](db::Statement& row) -> db::DbResult<std::string> { return row.column_text(0); });
  if (!rows) {
    ADD_FAILURE() << "pending list unreadable";
    return {};
  }
  return *rows;
}

std::vector<std::pair<int, std::string>> CommandFixture::console_lines() const {
  std::lock_guard lock(lines_->mutex);
  // Returns a copy taken under the lock.
  return lines_->lines;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void write_png(const std::filesystem::path& path, int width, int height) {
  std::filesystem::create_directories(path.parent_path());
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // In this void function ASSERT_NE can only return early; the calling test keeps running.
  ASSERT_NE(pixbuf, nullptr);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
  // The pixbuf is released before the result is checked; the GError, if set, is freed after its
  // message is logged.
  g_object_unref(pixbuf);
  if (!saved) {
    ADD_FAILURE() << "could not write " << path << ": " << (error ? error->message : "");
    if (error) g_error_free(error);
  }
}

}  // namespace tolvik::commands::testing
