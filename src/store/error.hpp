// The store's one error type and its pieces. Messages are the Chinese texts
// the person sees; the command layer passes them on unchanged.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "logic/time_error.hpp"
#include "model/stored.hpp"
#include "db/sqlite.hpp"

namespace tolvik::store {

// The two refusals the layers below find, reported by the store as they are.
using logic::TimeError;
using model::UnreadableValue;

// Kind labels for NotFound and NotAllowed.
namespace label {
inline constexpr const char* kRecord = "记录";
inline constexpr const char* kProject = "项目";
inline constexpr const char* kFolder = "文件夹";
inline constexpr const char* kTag = "标签";
inline constexpr const char* kPerson = "人";
inline constexpr const char* kAttachment = "附件";

inline constexpr const char* kTodo = "任务";
inline constexpr const char* kNote = "笔记";
inline constexpr const char* kEvent = "日程";

inline constexpr const char* kReminder = "提醒";
inline constexpr const char* kOrd = "排序值";
inline constexpr const char* kStar = "星标";
inline constexpr const char* kStatusOpen = "未完成状态";
inline constexpr const char* kStatusDone = "完成";
inline constexpr const char* kStatusScheduled = "排期状态";
inline constexpr const char* kStatusCancelled = "取消";
}  // namespace label

class StoreError {
 public:
  struct NotFound {
    std::string what;
    std::string id;
  };
  struct WrongPrefix {
    std::string id;
    std::string field;
    std::string prefix;
  };
  struct NotAllowed {
    std::string kind;
    std::string what;
  };
  using Variant = std::variant<NotFound, WrongPrefix, NotAllowed, TimeError, db::DbError, UnreadableValue>;

  StoreError(NotFound v) : v_(std::move(v)) {}
  StoreError(WrongPrefix v) : v_(std::move(v)) {}
  StoreError(NotAllowed v) : v_(std::move(v)) {}
  StoreError(TimeError v) : v_(std::move(v)) {}
  StoreError(UnreadableValue v) : v_(std::move(v)) {}
  // SQLite's own failure, or a column of a type the row reader cannot convert.
  StoreError(db::DbError e) : v_(std::move(e)) {}

  static StoreError not_found(std::string what, std::string id) { return NotFound{std::move(what), std::move(id)}; }
  static StoreError not_allowed(std::string kind, std::string what) {
    return NotAllowed{std::move(kind), std::move(what)};
  }

  const Variant& value() const { return v_; }
  template <class T>
  const T* get() const { return std::get_if<T>(&v_); }
  template <class T>
  bool is() const { return std::holds_alternative<T>(v_); }

  std::string message() const;

 private:
  Variant v_;
};

template <class T>
using StoreResult = std::expected<T, StoreError>;

// Converts the SQLite layer's result into the store's.
template <class T>
StoreResult<T> lift(db::DbResult<T>&& r) {
  if (!r) return std::unexpected(StoreError(std::move(r.error())));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

}  // namespace tolvik::store
