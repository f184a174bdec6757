#include "app/app_support.hpp"

#include <chrono>

#include "shared/console.hpp"

namespace tolvik::app::testing {

Log::Log() {
  shared::console::set_sink([this](int stream, const std::string& line) { add((stream == 1 ? "out: " : "err: ") + line); });
}
Log::~Log() { shared::console::set_sink({}); }

void Log::add(std::string entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

std::vector<std::string> Log::entries() {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::expected<void, std::string> FakeDesktop::init_capture_panel() {
  log_.add("init_capture_panel");
  return panel_result;
}

platform::hotkey::HotkeyStatus FakeDesktop::spawn_keyboard_watcher(std::shared_ptr<startup::HotkeyGate> reports) {
  log_.add("spawn_keyboard_watcher");
  if (while_spawning) while_spawning(*reports);
  return first;
}

void FakeDesktop::spawn_selection_watcher() { log_.add("spawn_selection_watcher"); }

void FakeDesktop::offer_dropped_files(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  offers_.push_back(std::move(paths));
  changed_.notify_all();
}

std::vector<std::vector<std::string>> FakeDesktop::wait_for_offers(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(60), [&] { return offers_.size() >= count; });
  return offers_;
}

std::vector<std::vector<std::string>> FakeDesktop::offers() {
  std::lock_guard lock(mutex_);
  return offers_;
}

}  // namespace tolvik::app::testing
