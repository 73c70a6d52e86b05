// Where the tests' stored reference data lie: tests/data, beside this folder.
#pragma once

#include <filesystem>

namespace quillabet {

inline std::filesystem::path TestDataFile(const char* name) {
#ifdef QUILLABET_TEST_DATA_DIR
  // __FILE__ is relative when the compiler cache rewrites paths.
  return std::filesystem::path(QUILLABET_TEST_DATA_DIR) / name;
#endif
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name;
}

}  // namespace quillabet
