// The ids of a list of records as one JSON array of strings, the form the
// batch queries hand to json_each. Quotes, backslashes and control characters
// are escaped; every other byte is written as it is, so json_each gives back
// exactly the stored id.
#pragma once

#include <string>
#include <vector>

#include "model/records.hpp"

namespace tolvik::store::read {

std::string id_array(const std::vector<model::Item>& records);

}  // namespace tolvik::store::read
