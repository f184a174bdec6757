#include "store/read/id_array.hpp"

#include "model/json_text.hpp"

namespace tolvik::store::read {

std::string id_array(const std::vector<model::Item>& records) {
  std::string out;
  std::size_t size = 2;
  for (const auto& record : records) size += record.id.size() + 3;
  out.reserve(size);
  out += '[';
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) out += ',';
    model::append_json_string(out, records[i].id, model::NonUtf8::Keep);
  }
  out += ']';
  return out;
}

}  // namespace tolvik::store::read
