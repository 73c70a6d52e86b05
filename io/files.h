// Reading a whole file, for both fronts: any file the system can read from
// start to end, pipes, FIFOs and /dev/stdin included.
#pragma once

#include <stdexcept>
#include <string>

namespace quillabet::io {

// Why a file cannot be read, in a few words without its name ("there is no
// such file", "it is a directory", or the system's own reason).
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file's bytes; throws FileError.
std::string ReadWholeFile(const std::string& path);

}  // namespace quillabet::io
