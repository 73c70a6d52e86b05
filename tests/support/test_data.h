// Where the tests' stored reference data lie: tests/data, beside this folder.
#pragma once

#include <filesystem>

namespace quillabet {

// The build names the folder: __FILE__ is relative to the compiler's working
// directory when ccache rewrites paths, and the tests run elsewhere.
inline std::filesystem::path TestDataFile(const char* name) {
  return std::filesystem::path(QUILLABET_TEST_DATA_DIR) / name;
}

}  // namespace quillabet
