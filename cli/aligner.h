// Aligning unaligned FASTA with MAFFT, run as a program of its own.
#pragma once

#include <stdexcept>
#include <string>

namespace quillabet::cli {

struct AlignerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs "mafft --auto PATH" (found on PATH, without a shell; its messages
// are dropped) and returns the aligned FASTA it writes. Throws AlignerError
// when mafft is not installed, cannot run or fails.
std::string AlignWithMafft(const std::string& path);

}  // namespace quillabet::cli
