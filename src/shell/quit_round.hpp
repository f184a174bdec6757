// The last round before the application ends: each page that takes part is
// asked to commit what it holds, and the end waits for their answers, for a
// bounded time. The shell drives it with its windows, events and a timer;
// this class only keeps the books.
#pragma once

#include <chrono>
#include <set>
#include <string>
#include <string_view>

namespace tolvik::shell {

class QuitRound {
 public:
  // How long the end waits for pages that do not answer.
  static constexpr std::chrono::milliseconds kPatience{2000};

  enum class Then { Exit, Restart };
  enum class Step {
    Ask,     // a round began: ask the pages it waits for, start the timer
    EndNow,  // nothing to wait for, or a second request: end at once
  };

  // A page says it takes part (once when it starts) or that it has
  // committed what it held; answers true when the round it belonged to is
  // now complete.
  bool page_ready(std::string_view label);
  // Its page went (a reload, a closed window, a crashed page process):
  // it no longer takes part; true when the round is now complete.
  bool page_gone(std::string_view label);

  // A request to end. A second one while a round waits ends at once: as a
  // restart when both asked for one, else as an exit.
  Step request(Then then);
  // The restart the round ended in failed: the application runs on, with
  // its pages still taking part.
  void abandon();

  bool waiting() const { return waiting_; }
  Then then() const { return then_; }
  const std::set<std::string, std::less<>>& awaited() const { return awaited_; }

 private:
  std::set<std::string, std::less<>> taking_part_;
  std::set<std::string, std::less<>> awaited_;
  bool waiting_ = false;
  Then then_ = Then::Exit;
};

}  // namespace tolvik::shell
