/*
 * Turns stored or wire words back into enumeration values by a linear search of each enumeration's
 * value array, comparing the word each value would be written as. Only ContainerStatus has
 * separate stored and wire parsers; the other four compare the stored word, which equals the wire
 * word.
 */
#include "model/enums.hpp"

namespace tolvik::model {

namespace {

// `word_of` picks which of a value's words is compared; a miss scans the whole array and gives
// none.
template <class E, std::size_t N, class Word>
std::optional<E> find_word(const std::array<E, N>& values, std::string_view word, Word word_of) {
  for (E v : values) {
    if (word_of(v) == word) return v;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ItemKind> parse_item_kind(std::string_view word) {
  return find_word(kItemKinds, word, [](ItemKind v) { return to_stored(v); });
}

std::optional<ItemStatus> parse_item_status(std::string_view word) {
  return find_word(kItemStatuses, word, [](ItemStatus v) { return to_stored(v); });
}

std::optional<TagColor> parse_tag_color(std::string_view word) {
  return find_word(kTagColors, word, [](TagColor v) { return to_stored(v); });
}

std::optional<LinkProvenance> parse_link_provenance(std::string_view word) {
  return find_word(kLinkProvenances, word, [](LinkProvenance v) { return to_stored(v); });
}

std::optional<ContainerStatus> parse_stored_container_status(std::string_view word) {
  return find_word(kContainerStatuses, word, [](ContainerStatus v) { return to_stored(v); });
}

std::optional<ContainerStatus> parse_wire_container_status(std::string_view word) {
  return find_word(kContainerStatuses, word, [](ContainerStatus v) { return to_wire(v); });
}

}  // namespace tolvik::model
