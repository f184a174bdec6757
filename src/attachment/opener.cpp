/*
 * SystemOpener turns the path into a file URI with GLib and launches the desktop's default
 * application through GIO. On each failure it returns the GError message, or a fixed text when
 * there is none, and frees what it allocated. RecordingOpener appends each path under its mutex,
 * then fails if a failure text was set.
 */
#include "attachment/opener.hpp"

#include <gio/gio.h>

namespace tolvik::attachment {

std::expected<void, std::string> SystemOpener::open(const std::string& path) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) {
    std::string text = error ? error->message : "not an absolute path";
    if (error) g_error_free(error);
    return std::unexpected(std::move(text));
  }
  const gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  g_free(uri);
  if (!launched) {
    std::string text = error ? error->message : "no application to open it with";
    if (error) g_error_free(error);
    return std::unexpected(std::move(text));
  }
  return {};
}

std::expected<void, std::string> RecordingOpener::open(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Recorded before the failure check, so failed opens also show in opened().
  opened_.push_back(path);
  if (failure_) return std::unexpected(*failure_);
  return {};
}

std::vector<std::string> RecordingOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace tolvik::attachment
