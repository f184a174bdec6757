// The managed state that owns the one database connection.
#pragma once

#include "db/sqlite.hpp"
#include "shared/poison_mutex.hpp"

namespace tolvik::db {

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
    Connection& operator*() { return *held_; }
    Connection* operator->() { return &*held_; }
    Connection& get() { return *held_; }

   private:
    friend class DbState;
    explicit Guard(DbState& state);
    shared::PoisonMutex<Connection>::Guard held_;
  };

  Guard conn() { return Guard(*this); }
  bool poisoned() const { return conn_.poisoned(); }

 private:
  shared::PoisonMutex<Connection> conn_;
};

}  // namespace tolvik::db
