#include "cli/cli.h"

namespace quillabet::cli {

int RunRevtrans(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }
int RunTranslate(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }
int RunDecode(const Invocation& inv) { throw UsageError("'" + inv.Command() + "' is not available yet"); }

}  // namespace quillabet::cli
