// Block-wise input and output for quillabet-cli: records read from large
// buffers, results collected in a large buffer and written in blocks.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace quillabet::cli {

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The reader of standard output has gone away.
struct BrokenPipe {};

// Where the input bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes, 0 at the end of the input; throws ReadError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // False when a Read could wait for more input to arrive.
  virtual bool Ready() { return true; }
};

// Where the output bytes go; throws WriteError or BrokenPipe.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
};

// A file descriptor (not owned).
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  bool Ready() override;

 private:
  int fd_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override;

 private:
  int fd_;
};

// Standard streams, for running the commands in-process.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::istream& in_;
};

class StreamSink : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(const char* data, std::size_t size) override;

 private:
  std::ostream& out_;
};

// The output of a run, as a stream buffer: collects bytes and hands them to
// the sink in large blocks. While a line prefix is set (a record's name and a
// tab), it starts every line written.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(ByteSink& sink);

  void SetLinePrefix(std::string prefix);
  void Flush();
  // Writes text; the common case (no prefix, room left) without a call.
  void Put(const char* data, std::size_t size) {
    if (prefix_.empty() && used_ + size <= kBlock) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
    } else {
      xsputn(data, static_cast<std::streamsize>(size));
    }
  }
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  // The count of bytes written so far; Rollback drops what came after a mark
  // unless it has already left the buffer (then it returns false).
  std::size_t Mark() const { return flushed_ + used_; }
  bool Rollback(std::size_t mark);

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  void Append(const char* data, std::size_t size);

  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t flushed_ = 0;
  std::string prefix_;
  bool atLineStart_ = true;
};

// One input record: a line, or a FASTA record's lines joined.
struct Record {
  std::string name;  // the first word after ">", possibly empty
  std::string text;
  long long line = 0;  // where it starts, counting from 1
  bool fasta = false;  // a FASTA record rather than a plain line
};

// Reads records: one per non-blank line, or a FASTA record (">NAME ...") with
// its following lines joined. LF, CR LF and a lone CR end a line; blanks at
// either end of a line are dropped (for tab-separated pairs, blanks other
// than the tab). Holds a record once, however long.
class RecordReader {
 public:
  // `beforeWait` runs before a read that could wait for more input.
  RecordReader(ByteSource& source, bool tabIsSeparator, std::function<void()> beforeWait);
  ~RecordReader();

  bool Next(Record& record);
  // From now on each record notes when its reading began (ReadingSince),
  // restarted after any wait for input; one clock reading a record, so only
  // a command with a time limit asks for it.
  void TimeRecords() { timed_ = true; }
  std::chrono::steady_clock::time_point ReadingSince() const { return readingSince_; }
  // The record being read (its name and first line, without text) and its
  // letters so far, for a message when reading it fails.
  Record Started() const { return started_; }
  std::size_t PendingLetters() const;

 private:
  class Text;
  bool Fill();
  int Peek();
  void SkipLeadingBlanks();
  void EndLine();
  void ReadRestOfLine(Text& into);
  void ReadHeader();
  std::size_t Find(char c, std::size_t& cache);

  ByteSource& source_;
  std::array<bool, 256> blank_{};
  bool pairs_;
  std::function<void()> beforeWait_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  // Where the next LF and CR are in the buffer, found once per buffer
  // rather than once per line.
  std::size_t nextLf_ = static_cast<std::size_t>(-1), nextCr_ = static_cast<std::size_t>(-1);
  bool atEnd_ = false;
  bool timed_ = false;
  std::chrono::steady_clock::time_point readingSince_{};
  bool skipLf_ = false;  // the last line ended with a CR: an LF right after belongs to it
  long long line_ = 1;
  bool headerPending_ = false;
  std::string pendingName_;
  long long pendingLine_ = 0;
  std::unique_ptr<Text> text_;
  Record started_;
};

}  // namespace quillabet::cli
