/*
 * Builds region screenshot names from the page's clock: a decimal millisecond count, the final
 * name around it, and a hidden partial name beside it.
 */
#include "platform/screenshot/region_file.hpp"

#include <algorithm>
#include <cmath>

namespace tolvik::platform::screenshot {

std::string region_millis(double now_millis) {
  using U128 = unsigned __int128;
  // NaN compares false, so it lands on 0 with the negatives.
  if (!(now_millis > 0)) return "0";
  const double limit = std::ldexp(1.0, 128);
  // Values at or above 2^128 saturate to the largest U128; otherwise the cast truncates, so 1712.9
  // becomes 1712, and 0.4 becomes 0 and returns "0".
  U128 value = now_millis >= limit ? ~U128{0} : static_cast<U128>(now_millis);
  if (value == 0) return "0";
  std::string digits;
  while (value != 0) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string region_file_name(const std::string& millis) { return "region-" + millis + ".png"; }

std::filesystem::path partial_file_for(const std::filesystem::path& final_file) {
  auto partial = final_file;
  // For example, region-1712.png becomes .region-1712.partial.png in the same directory; the
  // leading dot hides it, and it never starts with "region-".
  partial.replace_filename("." + final_file.stem().string() + ".partial.png");
  return partial;
}

}  // namespace tolvik::platform::screenshot
