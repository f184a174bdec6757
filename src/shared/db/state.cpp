#include "shared/db/state.hpp"

#include "shared/console.hpp"

namespace tolvik::shared::db {

DbState::Guard::Guard(DbState& state)
    : state_(&state), lock_(state.mutex_), exceptions_at_start_(std::uncaught_exceptions()) {
  if (state.poisoned_.load()) console::error("a command panicked while holding the database; carrying on");
}

DbState::Guard::~Guard() {
  if (std::uncaught_exceptions() > exceptions_at_start_) {
    state_->poisoned_.store(true);
    // The transaction guards unwind first; this catches a BEGIN issued by hand.
    if (state_->conn_.in_transaction()) (void)state_->conn_.exec("ROLLBACK");
  }
}

}  // namespace tolvik::shared::db
