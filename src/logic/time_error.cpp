/*
 * Turns each refusal kind into the Chinese message shown to the person, adding the offending text
 * or the rejected minute count.
 */
#include "logic/time_error.hpp"

namespace tolvik::logic {

std::string TimeError::message() const {
  switch (kind) {
    case Kind::Unrecognised: return "时间格式不认识：" + text;
    case Kind::PartialDayOnDate: return "裸日期上的时长只能是整天——「8 月 2 日，时长 30 分钟」没有起点";
    case Kind::DurationWithoutTime: return "没有时间就不能有时长";
    case Kind::NonPositiveDuration: return "时长必须是正数，收到 " + std::to_string(minutes);
  }
  return {};
}

}  // namespace tolvik::logic
