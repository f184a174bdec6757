#include "app/read_ahead.hpp"

#include <mutex>
#include <utility>

#include "app/reply_bridge.hpp"
#include "shell/ascii_json.hpp"

namespace tolvik::app {

struct ReadAhead::State {
  std::string window, command;
  Hooks hooks;

  std::mutex mutex;
  std::optional<db::WriteMark> before;  // taken before the read began
  bool read_done = false;
  std::optional<commands::Outcome> outcome;     // the read's, until a call takes it
  bool checked = false;                         // its value was found to be JSON
  std::optional<shell::Reply> reply;            // a call that came before the read was done
  bool closed = false;                          // taken or expired
};

namespace {

bool no_arguments(std::string_view args) {
  const auto first = args.find_first_not_of(" \t\r\n");
  const auto last = args.find_last_not_of(" \t\r\n");
  return first != std::string_view::npos && args.substr(first, last - first + 1) == "{}";
}

}  // namespace

// On a worker: the read's answer goes to the call only when nothing was
// written since the read began; a failed read is not trusted either, as the
// failure may have passed.
void ReadAhead::settle(const std::shared_ptr<State>& s, commands::Outcome outcome, shell::Reply reply) {
  std::optional<db::WriteMark> before;
  bool checked = false;
  {
    std::lock_guard lock(s->mutex);
    before = s->before;
    checked = s->checked;
  }
  const auto after = s->hooks.mark();
  if (outcome.kind == commands::Outcome::Kind::Ok && before && after && *before == *after) {
    if (checked) reply.ok_checked(std::move(outcome.json));
    else complete(reply, std::move(outcome));
  } else {
    s->hooks.call(std::move(reply));
  }
}

void ReadAhead::start(std::string window, std::string command, Hooks hooks) {
  if (state_) return;
  state_ = std::make_shared<State>();
  state_->window = std::move(window);
  state_->command = std::move(command);
  state_->hooks = std::move(hooks);
  auto s = state_;
  s->hooks.post([s] {
    auto before = s->hooks.mark();
    {
      std::lock_guard lock(s->mutex);
      s->before = before;
    }
    s->hooks.read([s](commands::Outcome outcome) {
      // Checked now, while no call waits for it, rather than once a call has come.
      const bool checked = outcome.kind == commands::Outcome::Kind::Ok &&
                           outcome.json.size() >= shell::kLargeAnswerBytes && shell::is_json_text(outcome.json);
      std::optional<shell::Reply> waiting;
      {
        std::lock_guard lock(s->mutex);
        s->read_done = true;
        s->checked = checked;
        if (s->reply) {
          waiting = std::move(s->reply);
          s->reply.reset();
        } else if (!s->closed) {
          s->outcome = std::move(outcome);
          return;
        } else {
          return;  // expired unread
        }
      }
      settle(s, std::move(outcome), std::move(*waiting));
    });
  });
}

bool ReadAhead::take(std::string_view window, std::string_view command, std::string_view args, shell::Reply& reply) {
  if (!state_) return false;
  auto s = state_;
  std::lock_guard lock(s->mutex);
  if (s->closed || window != s->window || command != s->command || !no_arguments(args)) return false;
  s->closed = true;
  if (!s->read_done) {
    s->reply = std::move(reply);
    return true;
  }
  // The mark waits for the database, which a running command may hold.
  s->hooks.post([s, outcome = std::move(*s->outcome), reply = std::move(reply)]() mutable {
    settle(s, std::move(outcome), std::move(reply));
  });
  s->outcome.reset();
  return true;
}

void ReadAhead::expire() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  state_->closed = true;
  state_->outcome.reset();
}

}  // namespace tolvik::app
