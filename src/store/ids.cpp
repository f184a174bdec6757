/*
 * Builds an id by appending a fresh version-7 UUID, in its simple form, to the prefix.
 */
#include "store/ids.hpp"

#include "shared/uuid7.hpp"

namespace tolvik::store::ids {

std::string make(std::string_view prefix) {
  std::string id(prefix);
  id += shared::uuid_simple(shared::uuid7());
  return id;
}

}  // namespace tolvik::store::ids
