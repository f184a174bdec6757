#include "shell/ascii_json.hpp"

#include <vector>

#include "shared/utf8.hpp"

namespace tolvik::shell {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// A string's byte that stands for itself: printable ASCII but the quote and
// the backslash.
bool is_plain(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one JSON value; with an output it also writes the ASCII copy, with
// none it only checks.
class Copier {
 public:
  Copier(std::string* out, std::string_view in) : out_(out), in_(in) {}

  bool run() {
    std::vector<char> open;  // the containers entered and not yet closed
    for (;;) {
      // A value starts here.
      skip_space();
      if (at_end()) return false;
      const char c = in_[i_];
      if (c == '{' || c == '[') {
        put(c);
        ++i_;
        skip_space();
        const char close = c == '{' ? '}' : ']';
        if (!at_end() && in_[i_] == close) {
          put(close);
          ++i_;
        } else {
          open.push_back(c);
          if (c == '{' && !key()) return false;
          continue;
        }
      } else if (!scalar()) {
        return false;
      }
      // After a value: a comma, a closing bracket, or the end.
      for (;;) {
        skip_space();
        if (open.empty()) return at_end();
        if (at_end()) return false;
        const char next = in_[i_++];
        if (next == ',') {
          put(',');
          if (open.back() == '{' && !key()) return false;
          break;
        }
        if (next != (open.back() == '{' ? '}' : ']')) return false;
        put(next);
        open.pop_back();
      }
    }
  }

 private:
  bool at_end() const { return i_ >= in_.size(); }

  void skip_space() {
    while (!at_end() && (in_[i_] == ' ' || in_[i_] == '\t' || in_[i_] == '\n' || in_[i_] == '\r')) ++i_;
  }

  // A member's name and its colon.
  bool key() {
    skip_space();
    if (at_end() || in_[i_] != '"' || !string()) return false;
    skip_space();
    if (at_end() || in_[i_] != ':') return false;
    put(':');
    ++i_;
    return true;
  }

  bool scalar() {
    const char c = in_[i_];
    if (c == '"') return string();
    if (c == '-' || is_digit(c)) return number();
    for (std::string_view word : {"true", "false", "null"}) {
      if (in_.substr(i_, word.size()) == word) {
        put(word);
        i_ += word.size();
        return true;
      }
    }
    return false;
  }

  bool number() {
    const std::size_t start = i_;
    if (in_[i_] == '-') ++i_;
    if (at_end()) return false;
    if (in_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (!at_end() && in_[i_] == '.') {
      ++i_;
      if (!digits()) return false;
    }
    if (!at_end() && (in_[i_] == 'e' || in_[i_] == 'E')) {
      ++i_;
      if (!at_end() && (in_[i_] == '+' || in_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    put(in_.substr(start, i_ - start));
    return true;
  }

  bool digits() {
    const std::size_t start = i_;
    while (!at_end() && is_digit(in_[i_])) ++i_;
    return i_ > start;
  }

  // The four hex digits of a \u escape at in_[at], or -1.
  int escape_unit(std::size_t at) const {
    if (at + 6 > in_.size() || in_[at] != '\\' || in_[at + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t k = at + 2; k < at + 6; ++k) {
      const int digit = hex_value(in_[k]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  }

  void write_unit(unsigned unit) {
    put("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) put(kHex[(unit >> shift) & 0xF]);
  }

  // A string from its opening quote at in_[i_].
  bool string() {
    std::size_t run = i_;  // start of the bytes not yet copied
    ++i_;
    for (;;) {
      // The bulk of a string: ASCII that needs no escape.
      while (i_ < in_.size() && is_plain(in_[i_])) ++i_;
      if (at_end()) return false;
      const auto c = static_cast<unsigned char>(in_[i_]);
      if (c == '"') {
        ++i_;
        put(in_.substr(run, i_ - run));
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (i_ + 1 >= in_.size()) return false;
        const char kind = in_[i_ + 1];
        if (kind == 'u') {
          const int unit = escape_unit(i_);
          if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = escape_unit(i_ + 6);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            i_ += 12;
          } else {
            i_ += 6;
          }
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos) return false;
        i_ += 2;
        continue;
      }
      if (c < 0x80) {
        ++i_;
        continue;
      }
      if (out_ == nullptr) {
        const std::size_t length = shared::utf8::sequence_length(in_, i_);
        if (length == 0) return false;
        i_ += length;
        continue;
      }
      const auto [code_point, length] = shared::utf8::decode(in_, i_);
      if (length == 0) return false;
      put(in_.substr(run, i_ - run));
      auto code = static_cast<unsigned>(code_point);
      if (code >= 0x10000) {
        code -= 0x10000;
        write_unit(0xD800 + (code >> 10));
        write_unit(0xDC00 + (code & 0x3FF));
      } else {
        write_unit(code);
      }
      run = i_ += length;
    }
  }

  void put(char c) {
    if (out_ != nullptr) out_->push_back(c);
  }
  void put(std::string_view text) {
    if (out_ != nullptr) out_->append(text);
  }

  std::string* out_;
  std::string_view in_;
  std::size_t i_ = 0;
};

}  // namespace

std::size_t ascii_json_size_bound(std::string_view text) {
  // A sequence of two, three or four bytes becomes one \u escape of six
  // bytes, or two; its lead byte counts what it adds, the others nothing.
  std::size_t added = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    added += (b >= 0xC0 ? 4u : 0u) - (b >= 0xE0 ? 1u : 0u) + (b >= 0xF0 ? 5u : 0u);
  }
  return text.size() + added;
}

bool append_ascii_json(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  if (Copier(&out, text).run()) return true;
  out.resize(start);
  return false;
}

bool is_json_text(std::string_view text) { return Copier(nullptr, text).run(); }

}  // namespace tolvik::shell
