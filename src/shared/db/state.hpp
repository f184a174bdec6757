// The managed state that owns the one database connection.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>

#include "shared/db/sqlite.hpp"

namespace tolvik::shared::db {

class DbState {
 public:
  explicit DbState(Connection conn) : conn_(std::move(conn)) {}

  // The connection, held until this guard goes out of scope. A guard left by
  // an exception marks the state poisoned and rolls back what was left open;
  // every later lock of a poisoned state prints a line and carries on.
  class Guard {
   public:
    Guard(Guard&&) = delete;
    Guard(const Guard&) = delete;
    ~Guard();
    Connection& operator*() { return state_->conn_; }
    Connection* operator->() { return &state_->conn_; }
    Connection& get() { return state_->conn_; }

   private:
    friend class DbState;
    explicit Guard(DbState& state);
    DbState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_start_;
  };

  Guard conn() { return Guard(*this); }
  bool poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  Connection conn_;
};

}  // namespace tolvik::shared::db
