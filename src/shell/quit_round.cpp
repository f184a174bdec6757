#include "shell/quit_round.hpp"

namespace tolvik::shell {

bool QuitRound::page_ready(std::string_view label) {
  if (taking_part_.find(label) == taking_part_.end()) taking_part_.emplace(label);
  if (!waiting_) return false;
  auto it = awaited_.find(label);
  if (it == awaited_.end()) return false;
  awaited_.erase(it);
  return awaited_.empty();
}

bool QuitRound::page_gone(std::string_view label) {
  if (auto it = taking_part_.find(label); it != taking_part_.end()) taking_part_.erase(it);
  if (!waiting_) return false;
  auto it = awaited_.find(label);
  if (it == awaited_.end()) return false;
  awaited_.erase(it);
  return awaited_.empty();
}

QuitRound::Step QuitRound::request(Then then) {
  if (waiting_) {
    // Two restarts (a button pressed twice) still restart.
    if (then != Then::Restart) then_ = Then::Exit;
    awaited_.clear();
    return Step::EndNow;
  }
  then_ = then;
  awaited_ = taking_part_;
  if (awaited_.empty()) return Step::EndNow;
  waiting_ = true;
  return Step::Ask;
}

void QuitRound::abandon() {
  waiting_ = false;
  awaited_.clear();
  then_ = Then::Exit;
}

}  // namespace tolvik::shell
