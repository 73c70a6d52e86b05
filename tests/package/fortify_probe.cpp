// Reads more bytes than its buffer holds, by a count the compiler cannot see:
// built with the project's flags, the checked read aborts the program with
// "buffer overflow detected"; without _FORTIFY_SOURCE it reads nothing from
// /dev/null and ends normally.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char**) {
  char buffer[16];
  const int fd = open("/dev/null", O_RDONLY);
  const ssize_t n = read(fd, buffer, sizeof buffer + static_cast<unsigned>(argc));
  std::printf("read %zd bytes unchecked\n", n);
  return 0;
}
