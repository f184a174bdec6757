// Test support for tests that drive real webviews: a shell over the test
// page directory that records the calls it gets, and running page script.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace tolvik::shell::testing {

struct Call {
  std::string label;
  std::string command;
  std::string args_json;
};

struct EmittedByPage {
  std::string label;
  std::string event;
  std::string payload_json;
};

class WebviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A window over the test pages, waited for until its bridge is ready.
  Window& open(const std::string& label, const std::string& page = "index.html", ShellGrants grants = {});

  // What the command callback does with a call; by default it refuses.
  std::function<void(const Call&, Reply)> answer;
  std::vector<Call> calls;
  std::vector<EmittedByPage> page_events;
  std::vector<WindowEvent> window_events;
  std::unique_ptr<Shell> shell;
};

// Runs `body` as the body of an async function in the page and gives its
// JSON result (so `return await ...` works).
std::expected<nlohmann::json, std::string> run_js(Window& window, const std::string& body,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Waits until the view has no load in progress.
bool wait_loaded(Window& window);

// Runs `body` until it answers true.
bool wait_js(Window& window, const std::string& body);

}  // namespace tolvik::shell::testing
