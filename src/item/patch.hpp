// The state of one field in a change to a record: keep the stored value,
// clear it, or set a new one. Command inputs build these from JSON (a missing
// key keeps, null clears, a value sets).
#pragma once

#include <optional>
#include <utility>

namespace tolvik::item {

// A field that may be kept, cleared or set.
template <class T>
class PatchField {
 public:
  enum class State { Keep, Clear, Set };

  PatchField() = default;
  static PatchField keep() { return {}; }
  static PatchField clear() { return PatchField(State::Clear, std::nullopt); }
  static PatchField set(T value) { return PatchField(State::Set, std::move(value)); }

  State state() const { return state_; }
  bool is_keep() const { return state_ == State::Keep; }
  bool is_set() const { return state_ == State::Set; }
  // The value given; present only when set.
  const std::optional<T>& value() const { return value_; }

  // The field's value after the change: the given value when set, none when
  // cleared, the stored value when kept.
  std::optional<T> merge(const std::optional<T>& stored) const {
    if (state_ == State::Keep) return stored;
    return value_;
  }

  bool operator==(const PatchField&) const = default;

 private:
  PatchField(State state, std::optional<T> value) : state_(state), value_(std::move(value)) {}
  State state_ = State::Keep;
  std::optional<T> value_;
};

// A field that may only be kept or set (it always has a value).
template <class T>
class KeepOrSet {
 public:
  KeepOrSet() = default;
  static KeepOrSet keep() { return {}; }
  static KeepOrSet set(T value) { return KeepOrSet(std::move(value)); }

  bool is_keep() const { return !value_; }
  bool is_set() const { return value_.has_value(); }
  const std::optional<T>& value() const { return value_; }

  T merge(const T& stored) const { return value_ ? *value_ : stored; }

  bool operator==(const KeepOrSet&) const = default;

 private:
  explicit KeepOrSet(T value) : value_(std::move(value)) {}
  std::optional<T> value_;
};

}  // namespace tolvik::item
