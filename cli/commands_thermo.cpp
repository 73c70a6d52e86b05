#include "cli/cli.h"

namespace quillabet::cli {

int RunNn(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }
int RunTm(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }
int RunReport(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }
int RunTa(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }

}  // namespace quillabet::cli
