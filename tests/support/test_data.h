// Where the tests' stored reference data lie: tests/data, beside this folder.
#pragma once

#include <filesystem>

namespace quillabet {

inline std::filesystem::path TestDataFile(const char* name) {
  std::filesystem::path tests = std::filesystem::path(__FILE__).parent_path().parent_path();
  // Compiled with relative paths (as ccache's base_dir makes them), __FILE__
  // is relative to the build folder, which holds the test programs' folder.
  if (tests.is_relative()) {
    tests = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / tests;
  }
  return tests / "data" / name;
}

}  // namespace quillabet
