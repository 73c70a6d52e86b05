// Design files: any text is read without a crash, a refusal is one line, and
// whatever is read is written back to the same design.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/design/design.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DesignParse read = ParseDesign(text);
  if (!read.ok()) {
    FUZZ_CHECK(read.error.find('\n') == std::string::npos, "'%s'", read.error.c_str());
    return 0;
  }
  const std::string written = WriteDesign(read.design);
  const DesignParse again = ParseDesign(written);
  FUZZ_CHECK(again.ok(), "'%s'", again.error.c_str());
  FUZZ_CHECK(again.design == read.design, "%s", written.c_str());
  FUZZ_CHECK(WriteDesign(again.design) == written, "%s", written.c_str());
  return 0;
}
