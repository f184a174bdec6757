// Fuzz entry point for the command inputs and the dispatcher.
//
// The bytes are parsed as JSON. The value, and each member of it when it is
// an object or array, goes to the three input readers; a value shaped like a
// request, {"window": ..., "command": ..., "args": ...}, is dispatched as the
// page would send it, against a database in a temporary data directory that
// lives as long as the process. The raw bytes also go to the bridge's text
// path as the arguments of `create_item` and `save_item`.
//
// A crash, an exception escaping a reader, a command failing unexpectedly,
// or an answer that breaks the AppError rules aborts the process.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "commands/dispatch.hpp"
#include "commands/inputs.hpp"
#include "commands/save_item.hpp"
#include "startup/core_start.hpp"
#include "shared/console.hpp"
#include "db/path.hpp"

namespace {

using tolvik::commands::Dispatcher;
using tolvik::commands::Json;
using tolvik::commands::Managed;
using tolvik::commands::Outcome;

[[noreturn]] void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "inputs_fuzz: %.*s %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Commands that reach nothing outside the data directory. The attachment
// opener and the desktop commands are left out: they would launch programs.
const std::set<std::string, std::less<>> kFuzzedCommands = {
    "greet",          "list_sidebar",       "list_items",      "list_all_items",  "get_item",
    "list_today",     "list_calendar",      "list_trash",      "list_changes",    "list_timeline",
    "list_links",     "list_item_links",    "list_tags",       "list_people",     "get_view_pref",
    "create_item",    "save_item",          "purge_item",      "reorder_items",   "create_project",
    "create_folder",  "set_project_status", "set_folder_status", "set_folder_collapsed", "delete_project",
    "restore_project", "reorder_sidebar",   "rename_project",  "rename_folder",   "move_project",
    "purge_project",  "purge_folder",       "create_tag",      "rename_tag",      "delete_tag",
    "create_person",  "rename_person",      "delete_person",   "set_view_pref",   "add_attachment",
    "remove_attachment"};

class Harness {
 public:
  Harness() {
    tolvik::shared::console::set_sink([](int, const std::string&) {});
    char pattern[] = "/tmp/tolvik-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) fail("cannot make a temporary directory");
    dir_ = pattern;
    auto core = tolvik::startup::start_core(tolvik::db::FixedAppDirs(dir_));
    if (!core) fail("the core did not start:", core.error());
    core_ = std::move(*core);
    managed_ = core_->managed();
    dispatcher_ = std::make_unique<Dispatcher>(managed_, 2);
  }
  ~Harness() {
    // TOLVIK_FUZZ_STATS=1 shows how far the inputs got, to judge a corpus by.
    if (const char* stats = std::getenv("TOLVIK_FUZZ_STATS"); stats && std::string_view(stats) == "1")
      std::fprintf(stderr, "inputs_fuzz: %llu answered, %llu failed, %llu refused\n",
                   static_cast<unsigned long long>(answered), static_cast<unsigned long long>(failed),
                   static_cast<unsigned long long>(refused));
    dispatcher_.reset();
    core_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Dispatcher& dispatcher() { return *dispatcher_; }

  std::uint64_t answered = 0, failed = 0, refused = 0;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<tolvik::startup::CoreState> core_;
  Managed managed_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

Harness& harness() {
  static Harness h;
  return h;
}

void read_with_every_reader(const Json& value) {
  try {
    (void)tolvik::commands::read_new_item_input(value);
    (void)tolvik::commands::read_item_patch_input(value);
    auto save = tolvik::commands::read_save_item_input(value);
    if (save) (void)tolvik::commands::to_item_save(std::move(*save));
    auto item = tolvik::commands::read_new_item_input(value);
    if (item) (void)tolvik::commands::to_new_item(std::move(*item));
  } catch (const std::exception& e) {
    fail("a reader threw:", e.what());
  } catch (...) {
    fail("a reader threw");
  }
}

bool is_error_code(const tolvik::commands::OrderedJson& code) {
  static const std::set<std::string> kCodes = {"notFound", "invalidInput", "dataCorrupted", "db", "io", "internal"};
  return code.is_string() && kCodes.contains(code.get<std::string>());
}

void check(const Outcome& out) {
  switch (out.kind) {
    case Outcome::Kind::Ok: ++harness().answered; return;
    case Outcome::Kind::Refused:
      ++harness().refused;
      if (out.text.empty()) fail("an empty refusal");
      if (out.text.find("failed unexpectedly") != std::string::npos) fail("a command threw:", out.text);
      return;
    case Outcome::Kind::Error: {
      ++harness().failed;
      const auto e = out.value();
      if (!e.is_object() || e.size() != 3) fail("an error that is not {code, message, retryable}:", e.dump());
      auto it = e.begin();
      if (it.key() != "code" || (++it).key() != "message" || (++it).key() != "retryable")
        fail("error keys out of order:", e.dump());
      if (!is_error_code(e["code"])) fail("an unknown error code:", e.dump());
      if (!e["message"].is_string() || e["message"].get<std::string>().empty()) fail("an empty message:", e.dump());
      if (!e["retryable"].is_boolean()) fail("retryable is not a flag:", e.dump());
      if (e["retryable"].get<bool>() && e["code"] != "db") fail("retryable outside db:", e.dump());
      return;
    }
  }
}

Outcome wait_for(const std::function<void(Dispatcher::Reply)>& send) {
  std::promise<Outcome> done;
  auto answer = done.get_future();
  send([&done](Outcome out) { done.set_value(std::move(out)); });
  return answer.get();
}

void dispatch_request(const Json& value) {
  if (!value.is_object()) return;
  auto command = value.find("command");
  if (command == value.end() || !command->is_string()) return;
  const std::string name = command->get<std::string>();
  // A name the table does not know is refused without running anything.
  if (tolvik::commands::find_command(name) && !kFuzzedCommands.contains(name)) return;
  std::string window = "main";
  if (auto w = value.find("window"); w != value.end() && w->is_string()) window = w->get<std::string>();
  Json args = Json::object();
  if (auto a = value.find("args"); a != value.end()) args = *a;
  check(harness().dispatcher().call(window, name, std::move(args)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Harness& h = harness();

  for (const char* command : {"create_item", "save_item"}) {
    check(wait_for([&](Dispatcher::Reply reply) { h.dispatcher().dispatch_text("main", command, text, reply); }));
  }

  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;
  read_with_every_reader(value);
  if (value.is_object() || value.is_array())
    for (const auto& member : value) read_with_every_reader(member);
  dispatch_request(value);
  return 0;
}
