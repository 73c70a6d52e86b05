// Where the tests' stored reference data lie: tests/data of the source tree.
#pragma once

#include <filesystem>

namespace quillabet {

// The folder comes from the build as an absolute path: __FILE__ is not one
// under a compiler cache that rewrites paths relative to the build folder.
inline std::filesystem::path TestDataFile(const char* name) {
  return std::filesystem::path(QUILLABET_TEST_DATA_DIR) / name;
}

}  // namespace quillabet
