// A small stand-in for a fuzzing engine, for builds without one: runs the
// entry point over every seed file, then over deterministic mutations of
// them (JSON-aware node changes; bit flips, byte changes, insertions,
// deletions, JSON tokens and splices of two seeds) until a number of runs or
// a time limit is reached.
//
//   run_fuzz [--runs N] [--seconds S] [--seed X] [--max-len L] PATH...
//
// Each PATH is a seed file or a directory of them. With --runs 0 it only
// replays the files given, which is how a saved crash input is reproduced.
// The input being run when the process dies is written to
// "fuzz-crash-input" in the current directory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input being run, for the crash handler.
const Bytes* g_current = nullptr;

extern "C" void write_crash_input(int signal_number) {
  if (g_current) {
    const int fd = ::open("fuzz-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ssize_t ignored = ::write(fd, g_current->data(), g_current->size());
      (void)ignored;
      ::close(fd);
    }
    const char note[] = "run_fuzz: the input that failed is in fuzz-crash-input\n";
    ssize_t ignored = ::write(2, note, sizeof note - 1);
    (void)ignored;
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void run_one(const Bytes& input) {
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

class XorShift {
 public:
  explicit XorShift(std::uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Texts that make a JSON reader take its rarer roads.
const std::string_view kTokens[] = {
    "null", "true", "false", "0", "-1", "30.5", "1e3", "9223372036854775807", "9223372036854775808",
    "-9223372036854775809", "18446744073709551616", "\"\"", "[]", "{}", "[null]", ",", ":", "\"", "{", "}", "[", "]",
    "\"kind\"", "\"title\"", "\"projectId\"", "\"patch\"", "\"tagIds\"", "\"deleted\"", "\"reminder\"",
    "\"rule\"", "\"minutesBefore\"", "\"duration\"", "\"at\"", "\"status\"", "\"todo\"", "\"event\"",
    "\"active\"", "\"Active\"", "\"prj_\"", "\"fld_\"", "\"itm_\"", "\"\\u0000\"", "\"\\ud800\""};

// Values a JSON-aware step puts in place of one node.
nlohmann::json replacement(XorShift& rng) {
  switch (rng.below(10)) {
    case 0: return nullptr;
    case 1: return rng.below(2) == 0;
    case 2: return static_cast<std::int64_t>(rng.next());
    case 3: return std::numeric_limits<std::uint64_t>::max();
    case 4: return 30.5;
    case 5: return "";
    case 6: return nlohmann::json::array();
    case 7: return nlohmann::json::object();
    case 8: return nlohmann::json::array({nullptr});
    default: {
      const std::string_view token = kTokens[rng.below(std::size(kTokens))];
      return std::string(token);
    }
  }
}

// Replaces, removes or adds one node of a seed that parses, keeping it valid
// JSON so that the step reaches the readers and the commands behind them.
bool mutate_json(Bytes& bytes, XorShift& rng) {
  nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (value.is_discarded()) return false;
  nlohmann::json* node = &value;
  // Walk down a few levels at random.
  for (int depth = 0; depth < 4 && (node->is_object() || node->is_array()) && !node->empty(); ++depth) {
    if (rng.below(3) == 0) break;
    auto it = node->begin();
    std::advance(it, static_cast<std::ptrdiff_t>(rng.below(node->size())));
    node = &*it;
  }
  if (node->is_object() && !node->empty() && rng.below(3) == 0) {
    auto it = node->begin();
    std::advance(it, static_cast<std::ptrdiff_t>(rng.below(node->size())));
    node->erase(it);
  } else if (node->is_array() && rng.below(3) == 0) {
    node->push_back(replacement(rng));
  } else {
    *node = replacement(rng);
  }
  const std::string text = value.dump();
  bytes.assign(text.begin(), text.end());
  return true;
}

Bytes mutate(const std::vector<Bytes>& corpus, XorShift& rng, std::size_t max_len) {
  Bytes out = corpus[rng.below(corpus.size())];
  // Half the time, a JSON-aware change alone.
  if (rng.below(2) == 0 && mutate_json(out, rng)) {
    if (out.size() > max_len) out.resize(max_len);
    return out;
  }
  const std::size_t steps = 1 + rng.below(4);
  for (std::size_t s = 0; s < steps; ++s) {
    switch (rng.below(6)) {
      case 0:  // flip one bit
        if (!out.empty()) out[rng.below(out.size())] ^= static_cast<std::uint8_t>(1u << rng.below(8));
        break;
      case 1:  // set one byte
        if (!out.empty()) out[rng.below(out.size())] = static_cast<std::uint8_t>(rng.next());
        break;
      case 2:  // insert one byte
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(rng.below(out.size() + 1)),
                   static_cast<std::uint8_t>(rng.next()));
        break;
      case 3: {  // delete a short run
        if (out.empty()) break;
        const std::size_t at = rng.below(out.size());
        const std::size_t len = 1 + rng.below(std::min<std::size_t>(8, out.size() - at));
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at + len));
        break;
      }
      case 4: {  // insert a JSON token
        const std::string_view token = kTokens[rng.below(std::size(kTokens))];
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(rng.below(out.size() + 1)), token.begin(), token.end());
        break;
      }
      case 5: {  // splice: the front of this one, the back of another
        const Bytes& other = corpus[rng.below(corpus.size())];
        const std::size_t cut = rng.below(out.size() + 1);
        const std::size_t from = rng.below(other.size() + 1);
        out.resize(cut);
        out.insert(out.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
    }
  }
  if (out.size() > max_len) out.resize(max_len);
  return out;
}

bool read_file(const std::filesystem::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool parse_count(const char* text, std::uint64_t& out) {
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return end && *end == '\0' && end != text;
}

int usage() {
  std::fprintf(stderr, "usage: run_fuzz [--runs N] [--seconds S] [--seed X] [--max-len L] PATH...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t runs = 10000, seconds = 60, seed = 1, max_len = 4096;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::uint64_t* target = arg == "--runs"      ? &runs
                            : arg == "--seconds" ? &seconds
                            : arg == "--seed"    ? &seed
                            : arg == "--max-len" ? &max_len
                                                 : nullptr;
    if (target) {
      if (i + 1 >= argc || !parse_count(argv[++i], *target)) return usage();
    } else if (arg.starts_with("--")) {
      return usage();
    } else {
      paths.emplace_back(arg);
    }
  }
  if (paths.empty()) return usage();

  std::vector<Bytes> corpus;
  for (const auto& path : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());  // the same order on every machine
      for (const auto& file : files) {
        Bytes bytes;
        if (read_file(file, bytes)) corpus.push_back(std::move(bytes));
      }
    } else {
      Bytes bytes;
      if (!read_file(path, bytes)) {
        std::fprintf(stderr, "run_fuzz: cannot read %s\n", path.c_str());
        return 2;
      }
      corpus.push_back(std::move(bytes));
    }
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "run_fuzz: no seed inputs\n");
    return 2;
  }

  for (int signal_number : {SIGSEGV, SIGABRT, SIGILL, SIGFPE, SIGBUS}) std::signal(signal_number, write_crash_input);

  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  for (const auto& input : corpus) run_one(input);

  XorShift rng(seed);
  std::uint64_t done = 0;
  while (done < runs && std::chrono::steady_clock::now() < deadline) {
    const Bytes input = mutate(corpus, rng, max_len);
    run_one(input);
    ++done;
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("run_fuzz: %zu seeds and %llu mutations in %.1f s, no failure\n", corpus.size(),
              static_cast<unsigned long long>(done), took);
  std::fflush(stdout);
  return 0;
}
