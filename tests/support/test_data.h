// Where the tests' stored reference data lie: tests/data, beside this folder.
#pragma once

#include <filesystem>

namespace quillabet {

inline std::filesystem::path TestDataFile(const char* name) {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name;
}

}  // namespace quillabet
