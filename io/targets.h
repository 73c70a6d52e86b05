// Reading target sequences: FASTA or FASTQ records, plain or gzip-compressed
// (told apart by the first bytes, not the file name; gzip members one after
// another, as bgzip writes them, and zeros after the last), lines ended by LF,
// CR LF or a lone CR, one record at a time so that memory is bounded by the
// longest record. No Qt, so that the command line and the windows share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quillabet::io {

// The input cannot be read on: an I/O error, a damaged gzip stream, or text
// that is neither FASTA nor FASTQ. The message is one line. Every record read
// whole before it has been returned.
struct TargetReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TargetRecord {
  std::string name;      // the first word of the header
  std::string sequence;  // the sequence lines joined, line breaks, blanks and tabs dropped
  long long line = 0;    // the header's line, from 1 (lines of the decompressed text)
  // Empty for a usable record. Otherwise why the record cannot be used, one
  // line without its name (a FASTQ record without its '+' line, or with a
  // quality of another length); reading goes on with the next record.
  std::string error;
};

// "NAME (line L): ERROR", for the line that says a record was skipped.
std::string TargetRecordErrorText(const TargetRecord& record);

// Raw bytes: up to `size` into `buffer`, 0 at the end; throws TargetReadError.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t size)>;

class TargetReader {
 public:
  // From any source of bytes, read on the caller's thread; `totalBytes` is its
  // size when known (else 0).
  explicit TargetReader(ReadBytes read, std::uint64_t totalBytes = 0);
  // Opens a file; throws TargetReadError naming it when it cannot be opened.
  // A gzip file is read and inflated on a thread of the reader's own, a few
  // blocks ahead of the caller.
  static std::unique_ptr<TargetReader> Open(const std::string& path);
  ~TargetReader();
  TargetReader(const TargetReader&) = delete;
  TargetReader& operator=(const TargetReader&) = delete;

  // The next record; false at the end of the input. Throws TargetReadError.
  bool Next(TargetRecord& record);

  // Bytes taken from the source so far (compressed bytes for gzip) and the
  // source's size (0 when unknown, as for a pipe): for a progress bar.
  std::uint64_t BytesRead() const;
  std::uint64_t TotalBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TargetReader(ReadBytes read, std::uint64_t totalBytes, bool readAhead);
};

}  // namespace quillabet::io
