/*
 * Byte sources and sinks, the buffered output stream and the record reader. Sources retry reads a
 * signal interrupts; sinks write until every byte is out. OutputBuffer collects output in a kBlock
 * buffer, puts a prefix before each line and can roll back what is not yet flushed. RecordReader
 * fills a kReadBlock buffer from its source, finds line ends with cached LF and CR positions, and
 * builds long lines and FASTA records in a Text of pieces before handing them over.
 */
#include "cli/io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>

namespace quillabet::cli {
namespace {

// One read takes up to 1 MiB; a line wholly inside it is copied straight out.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// A cached LF or CR position that has not been searched yet.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

}  // namespace

std::size_t FdSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    // A short read is returned as it is; Fill reads again once the bytes are used, and 0 marks the
    // end.
    const ssize_t n = read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    // EINTR repeats the read; any other error becomes a ReadError with the system's message.
    if (errno != EINTR) throw ReadError(std::strerror(errno));
  }
}

bool FdSource::Ready() {
  // A zero timeout makes poll only check whether input is waiting, never block.
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

void FdSink::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      // With SIGPIPE ignored, a gone reader shows up here as EPIPE and is told apart from other
      // write errors.
      if (errno == EPIPE) throw BrokenPipe{};
      throw WriteError(std::strerror(errno));
    }
    // A partial write moves past the bytes taken and loops for the rest.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t StreamSource::Read(char* buffer, std::size_t size) {
  // Only badbit is an error: a short final read sets eof and fail, and gcount gives the bytes it
  // did get.
  in_.read(buffer, static_cast<std::streamsize>(size));
  if (in_.bad()) throw ReadError("the input stream failed");
  return static_cast<std::size_t>(in_.gcount());
}

void StreamSink::Write(const char* data, std::size_t size) {
  out_.write(data, static_cast<std::streamsize>(size));
  if (!out_) throw WriteError("the output stream failed");
}

OutputBuffer::OutputBuffer(ByteSink& sink) : sink_(sink), buffer_(new char[OutputBuffer::kBlock]) {}

void OutputBuffer::SetLinePrefix(std::string prefix) {
  // When both are empty the assignment is skipped, so unnamed records cost no string work.
  if (!prefix.empty() || !prefix_.empty()) prefix_ = std::move(prefix);
  // The next write starts a line, so it gets the new prefix.
  atLineStart_ = true;
}

void OutputBuffer::Flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;  // on an error too: the run ends with it
  sink_.Write(buffer_.get(), size);
  // flushed_ counts bytes handed to the sink, so Mark and Rollback can tell what still sits in the
  // buffer.
  flushed_ += size;
}

bool OutputBuffer::Rollback(std::size_t mark) {
  // A mark before flushed_ points into bytes already written. Example: flushed_ 1000, mark 1200
  // leaves used_ at 200.
  if (mark < flushed_) return false;
  used_ = mark - flushed_;
  atLineStart_ = true;
  return true;
}

void OutputBuffer::Append(const char* data, std::size_t size) {
  // The buffer is flushed before the bytes that do not fit, so output keeps its order.
  if (used_ + size > OutputBuffer::kBlock) {
    Flush();
    if (size >= OutputBuffer::kBlock) {  // a long result goes out as it is, without a copy
      sink_.Write(data, size);
      flushed_ += size;
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

std::streamsize OutputBuffer::xsputn(const char* data, std::streamsize size) {
  const auto n = static_cast<std::size_t>(size);
  if (n == 0) return 0;
  // Without a prefix the data goes in whole; only its last byte decides whether the next write
  // starts a line.
  if (prefix_.empty()) {
    Append(data, n);
    atLineStart_ = data[n - 1] == '\n';
    return size;
  }
  std::size_t i = 0;
  while (i < n) {
    if (atLineStart_) {
      Append(prefix_.data(), prefix_.size());
      atLineStart_ = false;
    }
    // Each piece runs up to and including its newline; a tail without one leaves atLineStart_
    // false, so the prefix is not repeated mid-line.
    const void* newline = std::memchr(data + i, '\n', n - i);
    const std::size_t stop = newline ? static_cast<const char*>(newline) - data + 1 : n;
    Append(data + i, stop - i);
    atLineStart_ = newline != nullptr;
    i = stop;
  }
  return size;
}

int OutputBuffer::overflow(int c) {
  // EOF is not data: not_eof reports success without writing.
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  const char ch = static_cast<char>(c);
  // One character goes through xsputn so the prefix applies to it too.
  xsputn(&ch, 1);
  return c;
}

int OutputBuffer::sync() {
  Flush();
  return 0;
}

// A record's text in fixed-size pieces while it is read, joined once at the
// end: the join never needs the text twice in memory, since the untouched
// part of the joined string is not resident and each piece is freed as soon
// as it is copied.
class RecordReader::Text {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;

  std::size_t Size() const { return size_; }

  void Append(const char* data, std::size_t size) {
    while (size > 0) {
      // A full current piece moves to pieces_ and a fresh one is reserved, so current_ never grows
      // past kPiece.
      if (current_.size() >= kPiece) {
        pieces_.push_back(std::move(current_));
        current_ = std::string();
        current_.reserve(kPiece);
      }
      const std::size_t take = std::min(size, kPiece - current_.size());
      current_.append(data, take);
      data += take;
      size -= take;
      size_ += take;
    }
  }

  // Drops the blanks at the end, but none of the first `floor` bytes.
  void TrimBack(const std::array<bool, 256>& blank, std::size_t floor) {
    while (size_ > floor) {
      // When current_ runs dry the previous piece becomes current again, so trimming can cross
      // pieces; while size_ exceeds floor a piece is left.
      if (current_.empty()) {
        current_ = std::move(pieces_.back());
        pieces_.pop_back();
      }
      if (!blank[static_cast<unsigned char>(current_.back())]) return;
      current_.pop_back();
      --size_;
    }
  }

  // Moves the text into `into`; a short text's buffer changes hands, so
  // that short records need no allocation each.
  void TakeInto(std::string& into) {
    if (pieces_.empty()) {
      into.swap(current_);
      current_.clear();
      // After the swap current_ holds the old buffer of into; one larger than a piece is released
      // rather than kept for the next record.
      if (current_.capacity() > kPiece) current_ = std::string();
    } else {
      into = std::string();
      // Reserving the whole size once and freeing each piece after its copy keeps the peak near
      // one copy of the text.
      into.reserve(size_);
      for (std::string& piece : pieces_) {
        into += piece;
        std::string().swap(piece);
      }
      into += current_;
      pieces_.clear();
      current_ = std::string();
    }
    size_ = 0;
  }

 private:
  std::vector<std::string> pieces_;
  std::string current_;
  std::size_t size_ = 0;
};

RecordReader::RecordReader(ByteSource& source, bool tabIsSeparator,
                           std::function<void()> beforeWait)
    : source_(source),
      pairs_(tabIsSeparator),
      beforeWait_(std::move(beforeWait)),
      buffer_(new char[kReadBlock]),
      text_(std::make_unique<Text>()) {
  // Space, form feed and vertical tab are always blanks; the tab is one only when it does not
  // separate a pair.
  for (const char c : {' ', '\f', '\v'}) blank_[static_cast<unsigned char>(c)] = true;
  blank_['\t'] = !tabIsSeparator;
}

RecordReader::~RecordReader() = default;

std::size_t RecordReader::PendingLetters() const { return text_->Size(); }

bool RecordReader::Fill() {
  // Bytes remain unread: no read is needed.
  if (begin_ < end_) return true;
  if (atEnd_) return false;
  // A read can wait only when the source is not ready; the hook and the timer matter only then.
  const bool mayWait = (beforeWait_ || timed_) && !source_.Ready();
  if (mayWait && beforeWait_) beforeWait_();
  begin_ = 0;
  end_ = source_.Read(buffer_.get(), kReadBlock);
  // The reading time restarts after a wait, so time spent waiting for input is not charged to the
  // record.
  if (mayWait && timed_) readingSince_ = std::chrono::steady_clock::now();
  // The cached positions belong to the old buffer.
  nextLf_ = nextCr_ = kNone;
  atEnd_ = end_ == 0;
  return !atEnd_;
}

int RecordReader::Peek() {
  while (Fill()) {
    // After a CR, an LF that follows, even at the start of the next buffer, is skipped, so CR LF
    // ends one line.
    if (skipLf_) {
      skipLf_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    return static_cast<unsigned char>(buffer_[begin_]);
  }
  // At the end of input nothing is left to skip.
  skipLf_ = false;
  return -1;
}

void RecordReader::SkipLeadingBlanks() {
  for (int c = Peek(); c >= 0 && blank_[static_cast<unsigned char>(c)]; c = Peek()) {
    ++begin_;
  }
}

void RecordReader::EndLine() {
  // Expects begin_ on a CR or LF; a CR arms skipLf_ for an LF right after it.
  skipLf_ = buffer_[begin_] == '\r';
  ++begin_;
  ++line_;
}

std::size_t RecordReader::Find(char c, std::size_t& cache) {
  // A cached position is reused while it lies at or after begin_; end_ means none in this buffer.
  if (cache == kNone || cache < begin_) {
    const void* at = std::memchr(buffer_.get() + begin_, c, end_ - begin_);
    cache = at ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.get()) : end_;
  }
  return cache;
}

void RecordReader::ReadRestOfLine(Text& into) {
  const std::size_t floor = into.Size();
  while (Fill()) {
    // Stops at the first CR or LF; a line that crosses buffers is appended block by block until
    // one is found or the input ends.
    const std::size_t stop = std::min(Find('\n', nextLf_), Find('\r', nextCr_));
    into.Append(buffer_.get() + begin_, stop - begin_);
    begin_ = stop;
    if (stop < end_) {
      EndLine();
      break;
    }
  }
  // floor keeps earlier lines of a FASTA record from being trimmed: only this line's trailing
  // blanks go.
  into.TrimBack(blank_, floor);
}

void RecordReader::ReadHeader() {
  pendingLine_ = line_;
  started_ = Record{"", "", line_, true};
  ++begin_;  // the ">"
  Text header;
  ReadRestOfLine(header);
  std::string text;
  header.TakeInto(text);
  // The name is the first word after leading blanks; an all-blank header gives first equal to the
  // size and an empty name.
  const std::size_t first = std::min(text.find_first_not_of(" \t\f\v"), text.size());
  pendingName_ = text.substr(first, text.find_first_of(" \t\f\v", first) - first);
  started_.name = pendingName_;
  // The body is read by the next Next call, which finds headerPending_ set.
  headerPending_ = true;
}

bool RecordReader::Next(Record& record) {
  // The timer starts here; Fill restarts it after any wait.
  if (timed_) readingSince_ = std::chrono::steady_clock::now();
  record.name.clear();
  record.text.clear();
  record.fasta = false;
  for (;;) {
    if (headerPending_) {
      headerPending_ = false;
      record.name = std::move(pendingName_);
      record.line = pendingLine_;
      record.fasta = true;
      const Record current{record.name, "", record.line, true};
      started_ = current;
      for (;;) {
        SkipLeadingBlanks();
        const int c = Peek();
        if (c < 0) break;
        if (c == '\n' || c == '\r') {
          EndLine();
        } else if (c == '>') {
          // A new header ends this record and leaves the next one pending.
          ReadHeader();
          break;
        } else {
          ReadRestOfLine(*text_);
        }
      }
      started_ = current;  // the next header may have been read meanwhile
      text_->TakeInto(record.text);
      return true;
    }
    SkipLeadingBlanks();
    const int c = Peek();
    if (c < 0) return false;
    if (c == '\n' || c == '\r') {
      EndLine();
    } else if (const std::size_t stop = std::min(Find('\n', nextLf_), Find('\r', nextCr_));
               c != '>' && !pairs_ && stop < end_) {
      // The usual short line, whole in the buffer: straight into the record.
      record.line = line_;
      started_ = Record{"", "", line_, false};
      // Trailing blanks are dropped by scanning back; the first character is not blank, since
      // leading blanks were skipped, which stops the loop.
      std::size_t last = stop;
      while (blank_[static_cast<unsigned char>(buffer_[last - 1])]) --last;
      record.text.assign(buffer_.get() + begin_, last - begin_);
      begin_ = stop;
      EndLine();
      return true;
    } else if (c == '>') {
      // A header starts a FASTA record; the next pass takes the pending branch.
      ReadHeader();
    } else {
      // A line that crosses the buffer or lacks its line end at the end of input, or any line of
      // tab-separated pairs, takes the slower path through text_.
      record.line = line_;
      started_ = Record{"", "", line_, false};
      ReadRestOfLine(*text_);
      text_->TakeInto(record.text);
      // A line of blanks and tabs only is a blank line for pairs too.
      if (!pairs_ || record.text.find_first_not_of(" \t\f\v") != std::string::npos) return true;
    }
  }
}

}  // namespace quillabet::cli
