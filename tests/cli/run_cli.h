// Runs quillabet-cli in-process on string streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace quillabet::cli {

struct Result {
  int status;
  std::string out, err;
};

inline Result RunCommand(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err);
  return {status, out.str(), err.str()};
}

// A usage error: status 2, nothing on standard output, exactly one line on
// standard error.
inline bool IsOneLineUsageError(const Result& r) {
  return r.status == 2 && r.out.empty() && !r.err.empty() && r.err.find('\n') == r.err.size() - 1;
}

}  // namespace quillabet::cli
