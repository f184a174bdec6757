/*
 * Turns each kind of StoreError into the Chinese message the person sees, by visiting the variant
 * with one overload per alternative.
 */
#include "store/error.hpp"

namespace tolvik::store {

std::string StoreError::message() const {
  struct Visitor {
    std::string operator()(const NotFound& e) const { return "找不到" + e.what + "：" + e.id; }
    std::string operator()(const WrongPrefix& e) const {
      return e.field + " 只接受 " + e.prefix + " 开头的 id，收到 " + e.id;
    }
    std::string operator()(const NotAllowed& e) const { return e.kind + " 不能有 " + e.what; }
    // Time errors keep their own text; SQLite's is prefixed with a database label.
    std::string operator()(const TimeError& e) const { return e.message(); }
    std::string operator()(const db::DbError& e) const { return "数据库出错：" + e.message; }
    std::string operator()(const UnreadableValue& e) const { return "库里存着认不出的 " + e.field + "：" + e.value; }
  };
  return std::visit(Visitor{}, v_);
}

}  // namespace tolvik::store
