/*
 * Runs MAFFT as a child process on FASTA text and collects the aligned output. AlignWithMafft
 * finds the program on PATH and forks a child in its own process group, wired to two pipes. One
 * poll loop then feeds the input without blocking and reads the output until the child closes it,
 * checking the stop token at least every 100 ms. The group id is published in runningGroup, so the
 * handlers that EndMafftOnSignals installs can end the whole group before this process dies of
 * SIGINT, SIGTERM or SIGHUP. After the child is reaped, the exit status picks between the output,
 * nullopt on stop, and a MafftError.
 */
#include "io/mafft.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillabet::io {
namespace {

// The process group of the MAFFT running now (0: none), for the signal
// handlers.
std::atomic<pid_t> runningGroup{0};

void EndGroupThenRaise(int signal) {
  // A negative pid sends the signal to the whole group, and the check for a positive value skips
  // the 0 that means no MAFFT is running.
  if (const pid_t group = runningGroup.load(); group > 0) kill(-group, SIGTERM);
  ::signal(signal, SIG_DFL);
  // With the default action restored, raising the signal again ends the process with that signal's
  // usual status.
  raise(signal);
}

// The program's path on PATH, or empty.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to this fixed list of directories.
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty PATH entry stands for the current directory, so "/bin::/usr/bin" also tries
    // "./mafft".
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    // The last entry has no colon after it, so the search ends after checking it.
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

// Owns both ends of a pipe; -1 marks an end already closed, so Close and the destructor never
// close a descriptor twice.
struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd) {
      if (f >= 0) close(f);
    }
  }
  void Close(int end) {
    if (fd[end] >= 0) close(fd[end]);
    fd[end] = -1;
  }
};

// Writes to a pipe whose reader may have gone: EPIPE instead of SIGPIPE, and
// no SIGPIPE left pending for this thread.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipeOnly, old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  // With SIGPIPE blocked, writing to a pipe that has no reader fails with EPIPE instead of killing
  // the process.
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  const ssize_t n = write(fd, data, size);
  if (n < 0 && errno == EPIPE) {
    const timespec none{0, 0};
    // Drains the SIGPIPE now pending, so that restoring the mask does not deliver it.
    while (sigtimedwait(&pipeOnly, nullptr, &none) > 0) {
    }
    // sigtimedwait ends by failing when nothing is pending, which overwrites errno, so EPIPE is
    // put back for the caller.
    errno = EPIPE;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return n;
}

}  // namespace

void EndMafftOnSignals() {
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = EndGroupThenRaise;
    sigemptyset(&action.sa_mask);
    sigaction(s, &action, nullptr);
  }
}

std::optional<std::string> AlignWithMafft(std::string_view fasta, std::stop_token stop) {
  const std::string program = FindOnPath("mafft");
  if (program.empty()) throw MafftError("MAFFT is not installed (Debian package mafft)", true);
  Pipe in, out;
  // O_CLOEXEC keeps these ends out of other programs this process starts; the dup2 copies onto
  // stdin and stdout in the child do not carry the flag.
  if (pipe2(in.fd, O_CLOEXEC) != 0 || pipe2(out.fd, O_CLOEXEC) != 0)
    throw MafftError(std::string("cannot run MAFFT: ") + std::strerror(errno), false);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw MafftError(std::string("cannot run MAFFT: ") + std::strerror(errno), false);
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    setpgid(0, 0);
    // The child receives SIGTERM if the parent dies while MAFFT runs.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent died before the line above
    dup2(in.fd[0], STDIN_FILENO);
    dup2(out.fd[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    // Signal dispositions and the mask come from the parent, so they are reset here to give MAFFT
    // the default handling.
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const char* argv[] = {"mafft", "--auto", "-", nullptr};
    execv(program.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  // Both sides set the group, so that it exists whichever runs first.
  setpgid(pid, pid);
  // From here on, the signal handlers can end this group.
  runningGroup.store(pid);
  // The parent closes the child's ends; otherwise reading the output would never see end-of-file
  // after MAFFT exits.
  in.Close(0);
  out.Close(1);
  // A non-blocking write cannot stall while MAFFT waits for its full output pipe to be read.
  fcntl(in.fd[1], F_SETFL, O_NONBLOCK);

  std::string aligned;
  std::size_t written = 0;
  bool stopped = false;
  char buffer[1 << 16];
  while (out.fd[0] >= 0) {
    if (stop.stop_requested()) {
      stopped = true;
      break;
    }
    if (in.fd[1] >= 0 && written == fasta.size()) in.Close(1);  // the end of its input
    pollfd watch[2] = {{out.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    // The 100 ms timeout bounds how long a stop request waits. Once the input end is closed, only
    // the output is watched.
    const int ready = poll(watch, in.fd[1] >= 0 ? 2 : 1, 100);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (in.fd[1] >= 0 && (watch[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n =
          WriteWithoutSigpipe(in.fd[1], fasta.data() + written, fasta.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        in.Close(1);  // it stopped reading: its exit status tells why
      }
    }
    if (watch[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      const ssize_t n = read(out.fd[0], buffer, sizeof buffer);
      if (n > 0) {
        aligned.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        out.Close(0);
      }
    }
  }
  if (stopped) kill(-pid, SIGTERM);
  int status = 0;
  // Retries the wait when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // What it started may outlive the script itself.
  kill(-pid, SIGTERM);
  pid_t running = pid;
  // Clears the published group only if it is still this child's, leaving any other value in place.
  runningGroup.compare_exchange_strong(running, 0);
  if (stopped) return std::nullopt;
  // Status 127 with no output is the child's own _exit after a failed exec (or the early parent
  // check), not an exit of MAFFT.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && aligned.empty())
    throw MafftError("MAFFT could not be started", false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || aligned.empty()) {
    throw MafftError(WIFEXITED(status) ? "MAFFT could not align the sequences (exit status " +
                                             std::to_string(WEXITSTATUS(status)) + ")"
                                       : std::string("MAFFT was stopped before it finished"),
                     false);
  }
  return aligned;
}

}  // namespace quillabet::io
