// Aligning unaligned FASTA with MAFFT, run as a program of its own, for both
// fronts.
#pragma once

#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace quillabet::io {

// MAFFT is not installed, cannot run or failed. The message is one line.
struct MafftError : std::runtime_error {
  MafftError(const std::string& message, bool missing)
      : std::runtime_error(message), notInstalled(missing) {}
  bool notInstalled;  // each front says in its own words what to do instead
};

// Runs "mafft --auto -" (found on PATH, without a shell; its messages are
// dropped), gives it `fasta` on its standard input and returns the aligned
// FASTA it writes. MAFFT and whatever it starts run in a process group of
// their own, which is ended when `stop` is requested (then nullopt), when
// this process dies, and on SIGINT, SIGTERM or SIGHUP once
// EndMafftOnSignals() has been called. Throws MafftError.
std::optional<std::string> AlignWithMafft(std::string_view fasta, std::stop_token stop = {});

// Installs handlers for SIGINT, SIGTERM and SIGHUP that end a running MAFFT's
// process group and then end this process by the same signal, as it would
// have ended without them. For a program with no handlers of its own.
void EndMafftOnSignals();

}  // namespace quillabet::io
