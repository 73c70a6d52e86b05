// The command line: any arguments and any standard input, run in-process.
// Input: the arguments one per line, an empty line, then standard input.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto split = text.find("\n\n");
  std::string_view words = text.substr(0, split);
  const std::string stdinText(split == std::string_view::npos ? "" : text.substr(split + 2));
  std::vector<std::string> args;
  while (!words.empty()) {
    const auto end = words.find('\n');
    args.emplace_back(words.substr(0, end));
    words.remove_prefix(end == std::string_view::npos ? words.size() : end + 1);
  }
  // The search runs on the real clock: keep it short. A second --time is a
  // usage error, which is fine to exercise too.
  if (!args.empty() && args[0] == "search") args.insert(args.begin() + 1, "--time=0.001");

  std::istringstream in(stdinText);
  std::ostringstream out, err;
  const int status = quillabet::cli::Run(args, in, out, err);
  const std::string message = err.str();
  FUZZ_CHECK(status == 0 || status == 1 || status == 2, "status %d", status);
  if (status == 2) {
    // One line naming the problem.
    FUZZ_CHECK(!message.empty() && message.find('\n') == message.size() - 1, "'%s'",
               message.c_str());
    FUZZ_CHECK(message.rfind("quillabet-cli: ", 0) == 0, "'%s'", message.c_str());
  } else if (status == 1) {
    // A line for each skipped record, each naming the program.
    FUZZ_CHECK(!message.empty() && message.back() == '\n', "'%s'", message.c_str());
    for (std::size_t at = 0; at < message.size(); at = message.find('\n', at) + 1) {
      FUZZ_CHECK(message.compare(at, 15, "quillabet-cli: ") == 0, "'%s'", message.c_str());
    }
  } else {
    FUZZ_CHECK(message.empty(), "'%s'", message.c_str());
  }
  return 0;
}
