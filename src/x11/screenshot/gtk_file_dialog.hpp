// The capture panel's open-file dialog on GTK: a native file chooser with
// several files allowed and no filter, run on the main thread through the
// hand-over while the caller waits.
#pragma once

#include "platform/capture_panel/hand_over.hpp"
#include "platform/screenshot/file_dialog.hpp"

namespace tolvik::x11::screenshot {

using namespace platform::screenshot;

class GtkFileDialog final : public FileDialog {
 public:
  explicit GtkFileDialog(platform::capture_panel::HandOver hand_over) : hand_over_(std::move(hand_over)) {}
  std::expected<std::vector<std::filesystem::path>, std::string> choose_files(std::string_view title) override;

 private:
  platform::capture_panel::HandOver hand_over_;
};

}  // namespace tolvik::x11::screenshot
