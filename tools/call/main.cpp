// tolvik-call: drives the core without a display. See README.md.
#include <iostream>
#include <string>
#include <string_view>

#include "shared/console.hpp"
#include "shared/db/migrate.hpp"
#include "shared/db/path.hpp"

namespace {

int usage() {
  std::cerr << "usage: tolvik-call --data-dir DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      data_dir = argv[++i];
    } else {
      return usage();
    }
  }
  if (data_dir.empty()) return usage();

  using namespace tolvik;
  auto path = shared::db::resolve_db_path(shared::db::FixedAppDirs(data_dir));
  if (!path) {
    std::cerr << path.error() << "\n";
    return 1;
  }
  auto conn = shared::db::open(path->string());
  if (!conn) {
    std::cerr << conn.error().message() << "\n";
    return 1;
  }
  console::info("db at " + path->string());

  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
