#include <signal.h>

#include <iostream>

#include "cli/cli.h"
#include "io/mafft.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Ending this program ends the aligner it may have started.
  quillabet::io::EndMafftOnSignals();
  quillabet::cli::FdSource in(0);
  quillabet::cli::FdSink out(1);
  const int status = quillabet::cli::Run(args, in, out, std::cerr);
  if (status == quillabet::cli::kBrokenPipe) {
    // SIGPIPE was ignored when the program started: end as if it had not been.
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
  }
  return status;
}
