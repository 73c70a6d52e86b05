#include "io/targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstring>

namespace quillabet::io {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 17;

// Bytes of the source, inflated when they start with the gzip magic bytes.
// Concatenated gzip members (as bgzip and `cat a.gz b.gz` make) are read on.
class Inflater {
 public:
  Inflater(ReadBytes read) : read_(std::move(read)), raw_(new char[kBlock]) {}
  ~Inflater() {
    if (zlibOpen_) inflateEnd(&z_);
  }

  std::size_t Read(char* out, std::size_t size) {
    if (!decided_) Decide();
    if (!gzip_) {
      if (rawBegin_ < rawEnd_) {  // the bytes looked at to decide
        const std::size_t n = std::min(size, rawEnd_ - rawBegin_);
        std::memcpy(out, raw_.get() + rawBegin_, n);
        rawBegin_ += n;
        return n;
      }
      return Pull(out, size);
    }
    return Inflate(out, size);
  }
  std::uint64_t Consumed() const { return consumed_; }

 private:
  std::size_t Pull(char* out, std::size_t size) {
    const std::size_t n = read_(out, size);
    consumed_ += n;
    return n;
  }

  void Decide() {
    decided_ = true;
    // Two bytes, however the source splits them.
    while (rawEnd_ < 2) {
      const std::size_t n = Pull(raw_.get() + rawEnd_, kBlock - rawEnd_);
      if (n == 0) break;
      rawEnd_ += n;
    }
    gzip_ = rawEnd_ >= 2 && static_cast<unsigned char>(raw_[0]) == 0x1f &&
            static_cast<unsigned char>(raw_[1]) == 0x8b;
    if (gzip_) StartMember();
  }

  void StartMember() {
    if (!zlibOpen_) {
      std::memset(&z_, 0, sizeof z_);
      if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK)
        throw TargetReadError("cannot start reading gzip");
      zlibOpen_ = true;
    } else if (inflateReset(&z_) != Z_OK) {
      throw TargetReadError("cannot read the next gzip member");
    }
  }

  std::size_t Inflate(char* out, std::size_t size) {
    if (finished_) return 0;
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = static_cast<uInt>(size);
    while (z_.avail_out == size) {
      if (rawBegin_ == rawEnd_) {
        rawBegin_ = 0;
        rawEnd_ = Pull(raw_.get(), kBlock);
        if (rawEnd_ == 0) {
          if (memberOpen_) throw TargetReadError("the gzip data ends early (a truncated file?)");
          finished_ = true;
          break;
        }
      }
      if (!memberOpen_) {
        StartMember();
        memberOpen_ = true;
      }
      z_.next_in = reinterpret_cast<Bytef*>(raw_.get() + rawBegin_);
      z_.avail_in = static_cast<uInt>(rawEnd_ - rawBegin_);
      const int status = inflate(&z_, Z_NO_FLUSH);
      rawBegin_ = rawEnd_ - z_.avail_in;
      if (status == Z_STREAM_END) {
        memberOpen_ = false;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        throw TargetReadError(std::string("damaged gzip data: ") + (z_.msg ? z_.msg : "error"));
      }
    }
    return size - z_.avail_out;
  }

  ReadBytes read_;
  std::unique_ptr<char[]> raw_;
  std::size_t rawBegin_ = 0, rawEnd_ = 0;
  std::uint64_t consumed_ = 0;
  bool decided_ = false, gzip_ = false, finished_ = false;
  bool zlibOpen_ = false, memberOpen_ = true;
  z_stream z_{};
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
  Impl(ReadBytes read, std::uint64_t total)
      : source(std::move(read)), total(total), buffer(new char[kBlock]) {}

  Inflater source;
  std::uint64_t total;
  std::unique_ptr<char[]> buffer;
  std::size_t begin = 0, end = 0;
  bool atEnd = false;
  long long line = 1;
  // The last record's length: room made at once for the next, up to a limit
  // (so that one long record does not make every later one as large).
  std::size_t lastLength = 0;
  int fd = -1;  // owned when opened by path

  // The next byte, or -1 at the end.
  int Peek() {
    if (begin == end && !Fill()) return -1;
    return static_cast<unsigned char>(buffer[begin]);
  }
  bool Fill() {
    if (atEnd) return false;
    begin = 0;
    end = source.Read(buffer.get(), kBlock);
    if (end == 0) atEnd = true;
    return end != 0;
  }

  // Appends the rest of the current line to `into` (without its end) and
  // steps over the line end. `keep` says which bytes to keep.
  template <class Keep>
  void ReadLine(std::string& into, Keep keep) {
    for (;;) {
      if (begin == end && !Fill()) return;
      const char* start = buffer.get() + begin;
      const void* nl = std::memchr(start, '\n', end - begin);
      const std::size_t n = nl ? static_cast<const char*>(nl) - start : end - begin;
      for (std::size_t i = 0; i < n; ++i)
        if (keep(start[i])) into.push_back(start[i]);
      begin += n;
      if (nl) {
        ++begin;
        ++line;
        return;
      }
    }
  }
  void SkipLine() {
    std::string ignored;
    ReadLine(ignored, [](char) { return false; });
  }
  // Appends a sequence line, dropping CR, blanks and tabs.
  void ReadSequenceLine(std::string& into) {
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
      if (c == '\n') {
        ++line;
        return;
      }
      if (c != '\r' && c != ' ' && c != '\t') into.push_back(c);
    }
  }
  std::string Header() {
    std::string header;
    ReadLine(header, [](char) { return true; });
    const std::size_t from = header.find_first_not_of(" \t", 1);
    if (from == std::string::npos) return "";
    return header.substr(from, header.find_first_of(" \t\r\v\f", from) - from);
  }
};

TargetReader::TargetReader(ReadBytes read, std::uint64_t totalBytes)
    : impl_(std::make_unique<Impl>(std::move(read), totalBytes)) {}

TargetReader::~TargetReader() {
  if (impl_ && impl_->fd >= 0) close(impl_->fd);
}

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
  auto reader = std::make_unique<TargetReader>(
      [fd, path](char* buffer, std::size_t n) -> std::size_t {
        for (;;) {
          const ssize_t got = read(fd, buffer, n);
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR)
            throw TargetReadError("cannot read " + path + ": " + std::strerror(errno));
        }
      },
      size);
  reader->impl_->fd = fd;
  return reader;
}

bool TargetReader::Next(TargetRecord& record) {
  Impl& r = *impl_;
  // Blank lines before a record are allowed.
  int c = r.Peek();
  while (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
    ++r.begin;
    if (c == '\n') ++r.line;
    c = r.Peek();
  }
  if (c < 0) return false;
  if (c != '>' && c != '@') {
    throw TargetReadError("line " + std::to_string(r.line) +
                          ": not FASTA or FASTQ (a record starts with '>' or '@')");
  }
  record.line = r.line;
  record.name = r.Header();
  record.sequence.clear();
  record.sequence.reserve(std::min<std::size_t>(r.lastLength, std::size_t{1} << 16));
  if (c == '>') {
    for (int next = r.Peek(); next >= 0 && next != '>'; next = r.Peek())
      r.ReadSequenceLine(record.sequence);
    r.lastLength = record.sequence.size();
    return true;
  }
  // FASTQ: sequence lines up to the "+" line, then as many quality letters.
  for (int next = r.Peek(); next != '+'; next = r.Peek()) {
    if (next < 0)
      throw TargetReadError("record " + record.name + " (line " + std::to_string(record.line) +
                            "): the FASTQ record ends before its '+' line");
    r.ReadSequenceLine(record.sequence);
  }
  r.SkipLine();
  std::size_t quality = 0;
  std::string line;
  while (quality < record.sequence.size()) {
    if (r.Peek() < 0)
      throw TargetReadError("record " + record.name + " (line " + std::to_string(record.line) +
                            "): fewer quality letters than bases");
    line.clear();
    r.ReadSequenceLine(line);
    quality += line.size();
  }
  r.lastLength = record.sequence.size();
  return true;
}

std::uint64_t TargetReader::BytesRead() const { return impl_->source.Consumed(); }
std::uint64_t TargetReader::TotalBytes() const { return impl_->total; }

}  // namespace quillabet::io
