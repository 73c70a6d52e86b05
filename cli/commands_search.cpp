#include "cli/cli.h"

namespace quillabet::cli {

int RunSearch(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }
int RunExtremes(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }

}  // namespace quillabet::cli
