#include "cli/cli.h"

namespace quillabet::cli {

int RunDimers(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }

}  // namespace quillabet::cli
