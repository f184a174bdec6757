// The store's one error type and its pieces. Messages are the Chinese texts
// the person sees; the command layer passes them on unchanged.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "shared/db/sqlite.hpp"

namespace tolvik::store {

// A time or duration the rules refuse.
struct TimeError {
  enum class Kind { Unrecognised, PartialDayOnDate, DurationWithoutTime, NonPositiveDuration };
  Kind kind;
  std::string text;           // Unrecognised: the offending text
  std::int64_t minutes = 0;   // NonPositiveDuration: the duration

  static TimeError unrecognised(std::string text) { return {Kind::Unrecognised, std::move(text), 0}; }
  static TimeError partial_day_on_date() { return {Kind::PartialDayOnDate, {}, 0}; }
  static TimeError duration_without_time() { return {Kind::DurationWithoutTime, {}, 0}; }
  static TimeError non_positive_duration(std::int64_t minutes) { return {Kind::NonPositiveDuration, {}, minutes}; }

  std::string message() const;
  bool operator==(const TimeError&) const = default;
};

// A stored text this build cannot turn into its value.
struct UnreadableValue {
  std::string field;  // the column name
  std::string value;  // the stored text

  static UnreadableValue make(std::string field, std::string value) { return {std::move(field), std::move(value)}; }
  // The SQLite layer's conversion failure for `column`, carrying this value as
  // its cause, for row callbacks (which can fail only with the layer's error).
  shared::db::DbError at(int column) const;
  std::string message() const;  // "unreadable {field}: {value}"
  bool operator==(const UnreadableValue&) const = default;
};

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
  using Variant = std::variant<NotFound, WrongPrefix, NotAllowed, TimeError, shared::db::DbError, UnreadableValue>;

  StoreError(NotFound v) : v_(std::move(v)) {}
  StoreError(WrongPrefix v) : v_(std::move(v)) {}
  StoreError(NotAllowed v) : v_(std::move(v)) {}
  StoreError(TimeError v) : v_(std::move(v)) {}
  StoreError(UnreadableValue v) : v_(std::move(v)) {}
  // An error of the SQLite layer: a conversion failure caused by an
  // UnreadableValue becomes Unreadable, everything else Sqlite.
  StoreError(shared::db::DbError e);
  static StoreError from(shared::db::DbError e) { return StoreError(std::move(e)); }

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
StoreResult<T> lift(shared::db::DbResult<T>&& r) {
  if (!r) return std::unexpected(StoreError(std::move(r.error())));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

}  // namespace tolvik::store
