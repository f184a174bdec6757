#include "store/error.hpp"

namespace tolvik::store {

std::string TimeError::message() const {
  switch (kind) {
    case Kind::Unrecognised: return "时间格式不认识：" + text;
    case Kind::PartialDayOnDate: return "裸日期上的时长只能是整天——「8 月 2 日，时长 30 分钟」没有起点";
    case Kind::DurationWithoutTime: return "没有时间就不能有时长";
    case Kind::NonPositiveDuration: return "时长必须是正数，收到 " + std::to_string(minutes);
  }
  return {};
}

shared::db::DbError UnreadableValue::at(int column) const {
  return shared::db::DbError::conversion_failure(column, "Text", *this);
}

std::string UnreadableValue::message() const { return "unreadable " + field + ": " + value; }

StoreError::StoreError(shared::db::DbError e) : v_(NotFound{}) {
  if (e.conversion) {
    if (const auto* cause = std::any_cast<UnreadableValue>(&e.cause)) {
      v_ = *cause;
      return;
    }
  }
  v_ = std::move(e);
}

std::string StoreError::message() const {
  struct Visitor {
    std::string operator()(const NotFound& e) const { return "找不到" + e.what + "：" + e.id; }
    std::string operator()(const WrongPrefix& e) const {
      return e.field + " 只接受 " + e.prefix + " 开头的 id，收到 " + e.id;
    }
    std::string operator()(const NotAllowed& e) const { return e.kind + " 不能有 " + e.what; }
    std::string operator()(const TimeError& e) const { return e.message(); }
    std::string operator()(const shared::db::DbError& e) const { return "数据库出错：" + e.message; }
    std::string operator()(const UnreadableValue& e) const { return "库里存着认不出的 " + e.field + "：" + e.value; }
  };
  return std::visit(Visitor{}, v_);
}

}  // namespace tolvik::store
