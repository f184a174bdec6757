/*
 * Parses one JSON text into a Json tree without recursion: a Decoder walks the text with a single
 * position, keeps the arrays and objects still open on its own stack, and writes each value into
 * the slot the top of that stack offers. Strings and numbers are read by dedicated helpers, and
 * any helper that fails records its reason in the decoder before returning false up the chain.
 * decode_json builds a fresh Decoder for each call, so no state carries over between texts.
 */
#include "commands/json_decode.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "shared/utf8.hpp"

namespace tolvik::commands {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Encodes a code point as 1 to 4 UTF-8 bytes; for example, 0xE9 gives 0xC3 (0xC0 | 3) and then
// 0xA9 (0x80 | 0x29).
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads one JSON text with an explicit stack of the containers still open.
class Decoder {
 public:
  explicit Decoder(std::string_view text) : text_(text) {
    // Starts reading after a leading byte-order mark, so the mark never reaches the value reader.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  std::expected<Json, JsonDecodeFailure> run() {
    Json root;
    // Only the position checks below set Malformed here; every other failure arrives through
    // failure_.
    if (!value_then_rest(root)) return std::unexpected(failure_);
    skip_space();
    if (pos_ != text_.size()) return std::unexpected(JsonDecodeFailure::Malformed);
    return root;
  }

 private:
  // A container pointer stays valid because only the top container is ever written to, so no open
  // ancestor reallocates underneath it.
  struct Open {
    Json* container;
    std::string key;  // objects: the key of the value being read
  };

  // Returns false so callers can write `return fail();`; only the depth check passes TooDeep.
  bool fail(JsonDecodeFailure f = JsonDecodeFailure::Malformed) {
    failure_ = f;
    return false;
  }

  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }

  bool take(char c) {
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Where the next value goes: the root, the end of the open array, or the
  // open object's current key (a repeated key is overwritten).
  Json& slot(Json& root) {
    if (open_.empty()) return root;
    Open& top = open_.back();
    if (top.container->is_array()) {
      top.container->push_back(nullptr);
      return top.container->back();
    }
    return (*top.container)[top.key];
  }

  // Called after an object's opening brace and after each comma inside an object, so a value is
  // never read without its key set.
  bool key_and_colon() {
    skip_space();
    if (pos_ >= text_.size() || text_[pos_] != '"') return fail();
    std::string key;
    if (!string_body(key)) return false;
    if (!take(':')) return fail();
    open_.back().key = std::move(key);
    return true;
  }

  // The value at the current position with everything nested in it, then
  // the closing of every container it completes.
  bool value_then_rest(Json& root) {
    // Each turn reads one value, or opens one container and loops straight back for its first
    // member.
    while (true) {
      skip_space();
      if (pos_ >= text_.size()) return fail();
      const char c = text_[pos_];
      if (c == '{' || c == '[') {
        // At most kMaxJsonDepth containers are open at once, so 128 nested arrays pass and the
        // 129th opening bracket fails.
        if (open_.size() >= kMaxJsonDepth) return fail(JsonDecodeFailure::TooDeep);
        ++pos_;
        Json& place = slot(root);
        place = c == '{' ? Json::object() : Json::array();
        open_.push_back({&place, {}});
        // An empty container closes at once and falls through to the closing loop like a finished
        // scalar.
        if (take(c == '{' ? '}' : ']')) {
          open_.pop_back();
        } else {
          if (c == '{' && !key_and_colon()) return false;
          continue;
        }
      } else {
        Json scalar;
        if (!scalar_value(scalar)) return false;
        slot(root) = std::move(scalar);
      }
      // Close what is complete; stop at a comma that begins the next value.
      bool next_value = false;
      // With nothing open, such as a root scalar, the loop is skipped and the value is complete.
      while (!open_.empty() && !next_value) {
        const bool object = open_.back().container->is_object();
        // After a comma the next turn must find a value, so "[1,]" fails in scalar_value on the
        // bracket.
        if (take(',')) {
          if (object && !key_and_colon()) return false;
          next_value = true;
        } else if (take(object ? '}' : ']')) {
          open_.pop_back();
        } else {
          return fail();
        }
      }
      if (!next_value) return true;
    }
  }

  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return fail();
    pos_ += word.size();
    return true;
  }

  bool scalar_value(Json& out) {
    // The caller has already checked that pos_ is inside the text.
    const char c = text_[pos_];
    if (c == '"') {
      std::string s;
      if (!string_body(s)) return false;
      out = std::move(s);
      return true;
    }
    if (c == '-' || is_digit(c)) return number(out);
    if (c == 't' && literal("true")) {
      out = true;
    } else if (c == 'f' && literal("false")) {
      out = false;
    } else if (c == 'n' && literal("null")) {
      out = nullptr;
    } else {
      return fail();
    }
    return true;
  }

  bool number(Json& out) {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail();
    // A leading zero ends the integer part, so "01" leaves "1" unread and later fails as
    // unexpected text.
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    bool integer = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      integer = false;
      ++pos_;
      if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail();
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      integer = false;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail();
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    const bool negative = *first == '-';
    // A negative integer that overflows int64, or a positive one past uint64, fails from_chars and
    // is read as a double instead.
    if (integer) {
      if (negative) {
        std::int64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
          out = v;
          return true;
        }
      }
    }
    double v = 0;
    auto r = std::from_chars(first, last, v);
    // from_chars leaves v unchanged on overflow, so the sign and magnitude are worked out from the
    // text instead.
    if (r.ec == std::errc::result_out_of_range) {
      v = beyond_range(std::string_view(first, last - first));
    } else if (r.ec != std::errc() || r.ptr != last) {
      return fail();
    }
    out = v;
    return true;
  }

  // A number text the 64-bit float cannot hold: too large gives infinity,
  // too small zero, each with the text's sign.
  static double beyond_range(std::string_view text) {
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    // The decimal exponent of the first significant digit, roughly.
    long long exponent = 0;
    std::size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    if (e != std::string_view::npos) {
      std::string_view digits = text.substr(e + 1);
      const bool down = !digits.empty() && digits.front() == '-';
      if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
      long long value = 0;
      // Past a billion the value stops growing, which keeps the long long from overflowing on a
      // very long exponent.
      for (char d : digits) value = value > 1'000'000'000 ? value : value * 10 + (d - '0');
      exponent = down ? -value : value;
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t significant = whole.find_first_not_of('0');
    if (significant != std::string_view::npos) {
      exponent += static_cast<long long>(whole.size() - significant);
    } else if (point != std::string_view::npos) {
      const std::string_view fraction = mantissa.substr(point + 1);
      exponent -= static_cast<long long>(fraction.find_first_not_of('0'));
    }
    const double magnitude = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }

  bool hex4(std::uint32_t& out) {
    // pos_ never exceeds the text size, so this subtraction cannot wrap.
    if (text_.size() - pos_ < 4) return fail();
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      out <<= 4;
      if (h >= '0' && h <= '9') {
        out |= static_cast<std::uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        out |= static_cast<std::uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        out |= static_cast<std::uint32_t>(h - 'A' + 10);
      } else {
        return fail();
      }
    }
    return true;
  }

  // A string from its opening quote; only well-formed UTF-8 is taken.
  bool string_body(std::string& out) {
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) return fail();
      // A run of plain ASCII goes over in one piece.
      std::size_t run = pos_;
      while (run < text_.size()) {
        const auto a = static_cast<unsigned char>(text_[run]);
        if (a < 0x20 || a >= 0x80 || a == '"' || a == '\\') break;
        ++run;
      }
      if (run > pos_) {
        out.append(text_.substr(pos_, run - pos_));
        pos_ = run;
        continue;
      }
      const std::size_t begin = pos_;
      const auto b = static_cast<unsigned char>(text_[pos_]);
      if (b == '"') {
        ++pos_;
        return true;
      }
      if (b == '\\') {
        ++pos_;
        if (pos_ >= text_.size()) return fail();
        const char e = text_[pos_++];
        switch (e) {
          case '"': out.push_back('"'); break;
          case '\\': out.push_back('\\'); break;
          case '/': out.push_back('/'); break;
          case 'b': out.push_back('\b'); break;
          case 'f': out.push_back('\f'); break;
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'u': {
            std::uint32_t cp = 0;
            if (!hex4(cp)) return false;
            // A low surrogate with no high surrogate before it is refused.
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              std::uint32_t low = 0;
              if (text_.substr(pos_, 2) != "\\u") return fail();
              pos_ += 2;
              if (!hex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) return fail();
              // For example, the pair D83D and DE00 combines to 0x10000 + 0xF400 + 0x200 =
              // 0x1F600.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, cp);
            break;
          }
          default: return fail();
        }
        continue;
      }
      // Raw control bytes must be written as escapes.
      if (b < 0x20) return fail();
      // A length of zero marks a byte sequence that is not valid UTF-8.
      const std::size_t length = shared::utf8::sequence_length(text_, pos_);
      if (length == 0) return fail();
      pos_ += length;
      out.append(text_.substr(begin, length));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Open> open_;
  JsonDecodeFailure failure_ = JsonDecodeFailure::Malformed;
};

}  // namespace

std::expected<Json, JsonDecodeFailure> decode_json(std::string_view text) { return Decoder(text).run(); }

// Anything other than TooDeep reads as plain invalid JSON.
std::string decode_failure_reason(JsonDecodeFailure failure) {
  if (failure == JsonDecodeFailure::TooDeep)
    return "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
  return "not valid JSON";
}

}  // namespace tolvik::commands
