// Handing a file to whatever the system opens that kind of file with. The
// shell owns the real one; tests and the command driver use a recording fake.
#pragma once

#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::attachment {

class Opener {
 public:
  virtual ~Opener() = default;
  // Opens `path` with its default application without waiting for it; the
  // error is the system's text.
  virtual std::expected<void, std::string> open(const std::string& path) = 0;
};

// The desktop's default handler for the file's type, through GIO.
class SystemOpener final : public Opener {
 public:
  std::expected<void, std::string> open(const std::string& path) override;
};

// Remembers every path it is asked to open; fails with `failure` when set.
class RecordingOpener final : public Opener {
 public:
  explicit RecordingOpener(std::optional<std::string> failure = std::nullopt) : failure_(std::move(failure)) {}
  std::expected<void, std::string> open(const std::string& path) override;
  std::vector<std::string> opened() const;

 private:
  std::optional<std::string> failure_;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

}  // namespace tolvik::attachment
