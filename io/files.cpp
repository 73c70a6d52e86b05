#include "io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillabet::io {
namespace {

[[noreturn]] void Fail(int error) {
  throw FileError(error == ENOENT   ? "there is no such file"
                  : error == EISDIR ? "it is a directory"
                                    : std::strerror(error));
}

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd;
  ~Descriptor() { close(fd); }
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(errno);
  const Descriptor open{fd};
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) Fail(EISDIR);
  std::string text;
  // A regular file's size is known; a pipe's is not, and grows as it comes.
  if (S_ISREG(info.st_mode) && info.st_size > 0)
    text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      Fail(errno);
    }
  }
  return text;
}

}  // namespace quillabet::io
