#include "io/targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef QUILLABET_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace quillabet::io {
namespace {

constexpr std::size_t kRawBlock = std::size_t{1} << 17;  // compressed bytes read at a time
constexpr std::size_t kBlock = std::size_t{1} << 18;     // text handed to the records at a time

// What follows a whole gzip member is not gzip: the text before it is whole.
struct AfterWholeText : TargetReadError {
  using TargetReadError::TargetReadError;
};

// The source's bytes, counted; the count is read for a progress bar while
// another thread reads.
class Source {
 public:
  explicit Source(ReadBytes read) : read_(std::move(read)) {}
  std::size_t Read(char* out, std::size_t size) {
    const std::size_t n = read_(out, size);
    consumed_.fetch_add(n, std::memory_order_relaxed);
    return n;
  }
  std::uint64_t Consumed() const { return consumed_.load(std::memory_order_relaxed); }

 private:
  ReadBytes read_;
  std::atomic<std::uint64_t> consumed_{0};
};

// The deflate data of one gzip member after another, its header and trailer
// checked: ISA-L's inflate where the build has it, otherwise zlib's.
class Member {
 public:
  struct Step {
    std::size_t taken, given;
    bool ended;  // the member's trailer has been read and checked
  };
#ifdef QUILLABET_HAVE_ISAL
  Member() : state_(std::make_unique<inflate_state>()) { isal_inflate_init(state_.get()); }
  void Start() {
    isal_inflate_reset(state_.get());
    state_->crc_flag = ISAL_GZIP;
  }
  Step Inflate(unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize) {
    inflate_state& s = *state_;
    s.next_in = in;
    s.avail_in = static_cast<std::uint32_t>(inSize);
    s.next_out = out;
    s.avail_out = static_cast<std::uint32_t>(outSize);
    const int status = isal_inflate(&s);
    if (status != ISAL_DECOMP_OK) throw TargetReadError("damaged gzip data: " + Reason(status));
    return {inSize - s.avail_in, outSize - s.avail_out, s.block_state == ISAL_BLOCK_FINISH};
  }

 private:
  static std::string Reason(int status) {
    switch (status) {
      case ISAL_INVALID_WRAPPER: return "not a gzip header";
      case ISAL_UNSUPPORTED_METHOD: return "unknown compression method";
      case ISAL_INCORRECT_CHECKSUM: return "incorrect check value";
      case ISAL_INVALID_LOOKBACK: return "invalid distance too far back";
      default: return "invalid deflate data";
    }
  }
  std::unique_ptr<inflate_state> state_;
#else
  Member() {
    if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK)
      throw TargetReadError("cannot start reading gzip");
  }
  ~Member() { inflateEnd(&z_); }
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;
  void Start() { inflateReset(&z_); }
  Step Inflate(unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize) {
    z_.next_in = in;
    z_.avail_in = static_cast<uInt>(inSize);
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(outSize);
    const int status = inflate(&z_, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
      throw TargetReadError(std::string("damaged gzip data: ") + (z_.msg ? z_.msg : "error"));
    return {inSize - z_.avail_in, outSize - z_.avail_out, status == Z_STREAM_END};
  }

 private:
  z_stream z_{};
#endif
};

// The text of gzip members one after another (as bgzip and `cat a.gz b.gz`
// make). Zeros may follow the last member, as `gzip -d` allows; other bytes
// there, or damage, are an error, thrown only once the text before it has
// been returned.
class GzipText {
 public:
  // `raw` holds the first `rawEnd` bytes of the source, a member's start.
  GzipText(Source& source, std::unique_ptr<unsigned char[]> raw, std::size_t rawEnd)
      : source_(source), raw_(std::move(raw)), end_(rawEnd) {
    member_.Start();
  }

  // Up to `size` bytes of text, 0 at the end.
  std::size_t Read(char* out, std::size_t size) {
    if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
    std::size_t given = 0;
    try {
      while (given < size && !finished_) {
        if (!open_ && !NextMember()) {
          finished_ = true;
          break;
        }
        if (begin_ == end_ && !Refill())
          throw TargetReadError("the gzip data ends early (a truncated file?)");
        const Member::Step step =
            member_.Inflate(raw_.get() + begin_, end_ - begin_,
                            reinterpret_cast<unsigned char*>(out) + given, size - given);
        if (step.taken == 0 && step.given == 0 && !step.ended)
          throw TargetReadError("damaged gzip data");
        begin_ += step.taken;
        given += step.given;
        open_ = !step.ended;
      }
    } catch (const TargetReadError&) {
      finished_ = true;
      if (given == 0) throw;
      fault_ = std::current_exception();
    }
    return given;
  }

 private:
  bool Refill() {
    begin_ = 0;
    end_ = source_.Read(reinterpret_cast<char*>(raw_.get()), kRawBlock);
    return end_ != 0;
  }
  // At least n bytes unread, unless the source ends first.
  bool Available(std::size_t n) {
    if (end_ - begin_ >= n) return true;
    std::memmove(raw_.get(), raw_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < n) {
      const std::size_t got =
          source_.Read(reinterpret_cast<char*>(raw_.get()) + end_, kRawBlock - end_);
      if (got == 0) return false;
      end_ += got;
    }
    return true;
  }
  // After a member: true when another one starts, false at the end.
  bool NextMember() {
    bool zeros = false;
    for (;;) {
      if (begin_ == end_ && !Refill()) return false;
      if (raw_[begin_] == 0) {
        zeros = true;
        while (begin_ < end_ && raw_[begin_] == 0) ++begin_;
        continue;
      }
      if (!zeros && Available(2) && raw_[begin_] == 0x1f && raw_[begin_ + 1] == 0x8b) {
        member_.Start();
        open_ = true;
        return true;
      }
      throw AfterWholeText("the gzip data is followed by bytes that are not gzip (from byte " +
                           std::to_string(source_.Consumed() - (end_ - begin_) + 1) + ")");
    }
  }

  Source& source_;
  std::unique_ptr<unsigned char[]> raw_;
  std::size_t begin_ = 0, end_ = 0;
  Member member_;
  bool open_ = true, finished_ = false;
  std::exception_ptr fault_;
};

// Runs `produce` on a thread of its own, a few blocks ahead of the reader, so
// that inflating and scanning share the cores.
class ReadAhead {
 public:
  using Produce = std::function<std::size_t(char*, std::size_t)>;
  explicit ReadAhead(Produce produce) : produce_(std::move(produce)) {
    for (int i = 0; i < kBlocks; ++i) free_.push_back(std::make_unique<char[]>(kBlock));
    thread_ = std::thread([this] { Run(); });
  }
  ~ReadAhead() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next block, swapped into `block` (of kBlock bytes); 0 at the end. What
  // producing threw is thrown after the blocks before it.
  std::size_t Next(std::unique_ptr<char[]>& block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !full_.empty() || done_; });
    if (full_.empty()) {
      if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
      return 0;
    }
    auto [data, size] = std::move(full_.front());
    full_.pop_front();
    free_.push_back(std::exchange(block, std::move(data)));
    lock.unlock();
    changed_.notify_all();
    return size;
  }

 private:
  static constexpr int kBlocks = 4;

  void Run() {
    for (;;) {
      std::unique_ptr<char[]> block;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !free_.empty(); });
        if (stop_) return;
        block = std::move(free_.back());
        free_.pop_back();
      }
      std::size_t n = 0;
      std::exception_ptr fault;
      try {
        n = produce_(block.get(), kBlock);
      } catch (...) {
        fault = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        if (n > 0) full_.emplace_back(std::move(block), n);
        done_ = n == 0;
        fault_ = fault;
      }
      changed_.notify_all();
      if (n == 0) return;
    }
  }

  Produce produce_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::unique_ptr<char[]>, std::size_t>> full_;
  std::vector<std::unique_ptr<char[]>> free_;
  bool stop_ = false, done_ = false;
  std::exception_ptr fault_;
  std::thread thread_;
};

// The offset of the first byte at most ' ' (a line end, CR, blank, tab or
// another control byte) among the n at p, n when there is none: 16 bytes at a
// time (SSE2 on every x86-64).
std::size_t FirstControlOrBlank(const char* p, std::size_t n) {
  typedef unsigned char Bytes __attribute__((vector_size(16)));
  typedef std::uint64_t Words __attribute__((vector_size(16)));
  const auto firstSet = [](std::uint64_t w) -> std::size_t {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(w) / 8;
    return std::countl_zero(w) / 8;
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    Bytes v;
    std::memcpy(&v, p + i, 16);
    const Words small = (Words)(v <= ' ');
    if (small[0] != 0) return i + firstSet(small[0]);
    if (small[1] != 0) return i + 8 + firstSet(small[1]);
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) <= ' ') return i;
  return n;
}

}  // namespace

struct TargetReader::Impl {
  Impl(ReadBytes read, std::uint64_t total, bool readAhead)
      : source(std::move(read)),
        total(total),
        readAhead(readAhead),
        buffer(std::make_unique<char[]>(kBlock)) {}
  ~Impl() {
    ahead.reset();  // its thread reads the file
    if (fd >= 0) close(fd);
  }

  Source source;
  std::uint64_t total;
  bool readAhead;
  bool decided = false;
  std::unique_ptr<GzipText> gzip;
  std::unique_ptr<ReadAhead> ahead;
  std::unique_ptr<char[]> buffer;
  std::size_t begin = 0, end = 0;
  bool atEnd = false;
  // Why the text ended early, thrown once the records read whole are out;
  // `faultAfterWhole` when the text before it is whole.
  std::exception_ptr fault;
  bool faultAfterWhole = false;
  long long line = 1;
  bool afterCr = false;  // a CR ended the last line: an LF next belongs to it
  // The last record's length: room made at once for the next, up to a limit
  // (so that one long record does not make every later one as large).
  std::size_t lastLength = 0;
  std::string scratch;
  int fd = -1;  // owned when opened by path

  // The first bytes tell gzip from text.
  std::size_t Decide() {
    decided = true;
    std::size_t n = 0;
    while (n < 2) {
      const std::size_t got = source.Read(buffer.get() + n, kRawBlock - n);
      if (got == 0) break;
      n += got;
    }
    if (n < 2 || static_cast<unsigned char>(buffer[0]) != 0x1f ||
        static_cast<unsigned char>(buffer[1]) != 0x8b)
      return n;
    auto raw = std::make_unique<unsigned char[]>(kRawBlock);
    std::memcpy(raw.get(), buffer.get(), n);
    gzip = std::make_unique<GzipText>(source, std::move(raw), n);
    if (!readAhead) return gzip->Read(buffer.get(), kBlock);
    ahead = std::make_unique<ReadAhead>(
        [text = gzip.get()](char* out, std::size_t size) { return text->Read(out, size); });
    return ahead->Next(buffer);
  }
  std::size_t NextBlock() {
    if (!decided) return Decide();
    if (ahead) return ahead->Next(buffer);
    if (gzip) return gzip->Read(buffer.get(), kBlock);
    return source.Read(buffer.get(), kBlock);
  }
  bool Fill() {
    if (atEnd) return false;
    begin = 0;
    try {
      end = NextBlock();
    } catch (const AfterWholeText&) {
      fault = std::current_exception();
      faultAfterWhole = true;
      end = 0;
    } catch (const TargetReadError&) {
      fault = std::current_exception();
      end = 0;
    }
    atEnd = end == 0;
    return !atEnd;
  }
  // At the end of the text: what ended it early, if anything.
  void ThrowFault() {
    if (fault) std::rethrow_exception(std::exchange(fault, nullptr));
  }
  // At the end of the text in a record: the record is whole unless the text
  // was cut.
  void ThrowUnlessWhole() {
    if (!faultAfterWhole) ThrowFault();
  }

  // The next byte, or -1 at the end.
  int Peek() {
    for (;;) {
      if (begin == end && !Fill()) return -1;
      if (!afterCr) return static_cast<unsigned char>(buffer[begin]);
      afterCr = false;
      if (buffer[begin] == '\n') ++begin;
    }
  }
  void EndLine(char c) {
    ++line;
    afterCr = c == '\r';
  }
  // Appends a line to `into` and steps over its end (LF, CR LF or CR). A
  // sequence line drops blanks and tabs; other control bytes are kept (the
  // scan names them).
  template <bool kSequence>
  void ReadLine(std::string& into) {
    if (Peek() < 0) return;
    for (;;) {
      if (begin == end && !Fill()) return;
      const char* start = buffer.get() + begin;
      const std::size_t n = end - begin;
      const std::size_t kept = FirstControlOrBlank(start, n);
      into.append(start, kept);
      begin += kept;
      if (kept == n) continue;
      const char c = start[kept];
      ++begin;
      if (c == '\n' || c == '\r') {
        EndLine(c);
        return;
      }
      if (!kSequence || (c != ' ' && c != '\t')) into.push_back(c);
    }
  }
  std::string Header() {
    scratch.clear();
    ReadLine<false>(scratch);
    const std::size_t from = scratch.find_first_not_of(" \t", 1);
    if (from == std::string::npos) return "";
    return scratch.substr(from, scratch.find_first_of(" \t\v\f", from) - from);
  }
};

std::string TargetRecordErrorText(const TargetRecord& record) {
  return record.name + " (line " + std::to_string(record.line) + "): " + record.error;
}

TargetReader::TargetReader(ReadBytes read, std::uint64_t totalBytes)
    : TargetReader(std::move(read), totalBytes, false) {}

TargetReader::TargetReader(ReadBytes read, std::uint64_t totalBytes, bool readAhead)
    : impl_(std::make_unique<Impl>(std::move(read), totalBytes, readAhead)) {}

TargetReader::~TargetReader() = default;

std::unique_ptr<TargetReader> TargetReader::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TargetReadError("cannot open " + path + ": " + std::strerror(errno));
  struct stat st {};
  std::uint64_t size = 0;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<std::uint64_t>(st.st_size);
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    throw TargetReadError("cannot read " + path + ": it is a directory");
  }
  std::unique_ptr<TargetReader> reader(new TargetReader(
      [fd, path](char* buffer, std::size_t n) -> std::size_t {
        for (;;) {
          const ssize_t got = read(fd, buffer, n);
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR)
            throw TargetReadError("cannot read " + path + ": " + std::strerror(errno));
        }
      },
      size, true));
  reader->impl_->fd = fd;
  return reader;
}

bool TargetReader::Next(TargetRecord& record) {
  Impl& r = *impl_;
  // Blank lines before a record are allowed.
  int c = r.Peek();
  while (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
    ++r.begin;
    if (c == '\n' || c == '\r') r.EndLine(static_cast<char>(c));
    c = r.Peek();
  }
  if (c < 0) {
    r.ThrowFault();
    return false;
  }
  if (c != '>' && c != '@') {
    throw TargetReadError("line " + std::to_string(r.line) +
                          ": not FASTA or FASTQ (a record starts with '>' or '@')");
  }
  record.line = r.line;
  record.name = r.Header();
  record.sequence.clear();
  record.error.clear();
  record.sequence.reserve(std::min<std::size_t>(r.lastLength, std::size_t{1} << 16));
  if (c == '>') {
    int next = r.Peek();
    for (; next >= 0 && next != '>'; next = r.Peek()) r.ReadLine<true>(record.sequence);
    if (next < 0) r.ThrowUnlessWhole();
    r.lastLength = record.sequence.size();
    return true;
  }
  // FASTQ: sequence lines up to the '+' line. A line that starts a record
  // instead says the '+' line is missing: the record is named and skipped and
  // the next one read.
  std::size_t sequenceLines = 0;
  int next = r.Peek();
  for (; next >= 0 && next != '+' && next != '@' && next != '>'; next = r.Peek()) {
    r.ReadLine<true>(record.sequence);
    ++sequenceLines;
  }
  const auto skip = [&](std::string why) {
    record.sequence.clear();
    record.error = std::move(why);
    return true;
  };
  if (next < 0) {
    r.ThrowUnlessWhole();
    return skip("the input ends before the FASTQ record's '+' line");
  }
  if (next != '+') return skip("the FASTQ record has no '+' line");
  r.scratch.clear();
  r.ReadLine<false>(r.scratch);
  // As many quality letters as bases: on one line after a sequence of one
  // line (so that a short quality line never takes the next record's header),
  // on as many as they need after a sequence of several.
  const std::size_t bases = record.sequence.size();
  std::size_t quality = 0;
  do {
    if (r.Peek() < 0) {
      r.ThrowUnlessWhole();
      if (quality == bases) break;
      return skip("the input ends with " + std::to_string(quality) + " quality letters for " +
                  std::to_string(bases) + " bases");
    }
    r.scratch.clear();
    r.ReadLine<true>(r.scratch);
    quality += r.scratch.size();
  } while (sequenceLines > 1 && quality < bases);
  if (quality != bases) {
    return skip("the FASTQ record has " + std::to_string(quality) + " quality letters for " +
                std::to_string(bases) + " bases");
  }
  r.lastLength = bases;
  return true;
}

std::uint64_t TargetReader::BytesRead() const { return impl_->source.Consumed(); }
std::uint64_t TargetReader::TotalBytes() const { return impl_->total; }

}  // namespace quillabet::io
