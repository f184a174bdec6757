#include "db/state.hpp"

#include "shared/console.hpp"

namespace tolvik::db {

DbState::Guard::Guard(DbState& state) : held_(state.conn_.lock()) {
  if (held_.poisoned()) shared::console::error("a command panicked while holding the database; carrying on");
}

DbState::Guard::~Guard() {
  // Runs before the held lock is released and marks the state poisoned. The
  // transaction guards unwind first; this catches a BEGIN issued by hand.
  if (held_.unwinding() && held_->in_transaction()) (void)held_->exec("ROLLBACK");
}

}  // namespace tolvik::db
