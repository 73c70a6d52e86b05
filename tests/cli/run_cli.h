// Runs quillabet-cli in-process on string streams.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"

namespace quillabet::cli {

struct Result {
  int status;
  std::string out, err;
};

inline Result RunCommand(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err);
  return {status, out.str(), err.str()};
}

// A usage error: status 2, nothing on standard output, exactly one line on
// standard error.
inline bool IsOneLineUsageError(const Result& r) {
  return r.status == 2 && r.out.empty() && !r.err.empty() && r.err.find('\n') == r.err.size() - 1;
}

// Reads from `fd` until `size` bytes came, or nothing more comes for 20 s
// (which fails the test instead of hanging it).
inline std::string ReadFromPipe(int fd, std::size_t size) {
  std::string got;
  while (got.size() < size) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// A command running on a thread with pipes as its standard input and output,
// for what a reader sees before the input ends.
class PipedRun {
 public:
  explicit PipedRun(std::vector<std::string> args) {
    if (pipe(in_) != 0 || pipe(out_) != 0) return;
    run_ = std::thread([this, args = std::move(args)] {
      FdSource source(in_[0]);
      FdSink sink(out_[1]);
      status_ = Run(args, source, sink, err_);
      close(out_[1]);
    });
  }
  ~PipedRun() {
    CloseInput();
    if (run_.joinable()) run_.join();
    for (int fd : {in_[0], out_[0]})
      if (fd >= 0) close(fd);
  }
  void Send(const std::string& text) {
    if (write(in_[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) in_[1] = -1;
  }
  std::string Read(std::size_t size) { return ReadFromPipe(out_[0], size); }
  void CloseInput() {
    if (in_[1] >= 0) close(in_[1]);
    in_[1] = -1;
  }
  // Ends the input and waits for the command's status.
  int Finish() {
    CloseInput();
    if (run_.joinable()) run_.join();
    return status_;
  }
  std::string Err() const { return err_.str(); }

 private:
  int in_[2] = {-1, -1}, out_[2] = {-1, -1};
  int status_ = -1;
  std::ostringstream err_;
  std::thread run_;
};

}  // namespace quillabet::cli
