/*
 * Runs mafft as a child process found on PATH. The child's standard output goes into a pipe, and
 * its input and error streams go to /dev/null. The parent reads everything written, waits for the
 * exit and returns the text, or throws AlignerError.
 */
#include "cli/aligner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace quillabet::cli {

std::string AlignWithMafft(const std::string& path) {
  // A name starting with "-" would read as an option.
  const std::string file = !path.empty() && path[0] == '-' ? "./" + path : path;
  int out[2];
  // With O_CLOEXEC, neither pipe end stays open in the child apart from the copy on its standard
  // output.
  if (pipe2(out, O_CLOEXEC) != 0)
    throw AlignerError(std::string("cannot run mafft: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> words = {"mafft", "--auto", file};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "mafft", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so read sees end of file once mafft exits.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    // ENOENT means no mafft on PATH and gets its own message.
    if (spawned == ENOENT) {
      throw AlignerError(
          "the sequences are not aligned and mafft is not installed (Debian package mafft); "
          "install it or give an aligned file");
    }
    throw AlignerError(std::string("cannot run mafft: ") + std::strerror(spawned));
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  // Retries waitpid after a signal, so the child is always reaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Empty output counts as failure even with exit status 0.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
    throw AlignerError(WIFEXITED(status) ? "mafft could not align the sequences (exit status " +
                                               std::to_string(WEXITSTATUS(status)) + ")"
                                         : std::string("mafft was stopped before it finished"));
  }
  return text;
}

}  // namespace quillabet::cli
