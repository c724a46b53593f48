/*
 * Runs a program to its end and returns its output and exit status. RunProcess builds the
 * environment and arguments, forks, lays out the child's descriptors and then serves its three
 * pipes from one poll loop. It blocks without a time limit until both outputs are closed and the
 * child is reaped. It also leaves SIGPIPE ignored in the calling process.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vg::test {
namespace {

std::vector<std::string> BuildEnv(const ProcessOptions& options) {
  std::map<std::string, std::string> env;
  if (options.inherit_env) {
    for (char** e = environ; *e; ++e) {
      std::string kv(*e);
      auto eq = kv.find('=');
      // Split at the first "=", so "A=b=c" gives A the value "b=c".
      if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
  } else {
    for (const char* name : {"PATH", "HOME", "TZ", "LANG"}) {
      if (const char* v = std::getenv(name)) env[name] = v;
    }
  }
  // Applied last, so a caller can replace or remove a base variable too.
  for (const auto& [k, v] : options.env) {
    if (v) {
      env[k] = *v;
    } else {
      env.erase(k);
    }
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  ProcessResult result;
  int in[2], out[2], err[2];
  // The status is still -1 here, which no finished child can produce. Close-on-exec matters for
  // input: a child holding the writing end of its own standard input would never see it end.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return result;
  const std::vector<std::string> env = BuildEnv(options);

  // Everything the child needs is made before the fork: the test program has threads (servers),
  // and allocating in the child could wait forever on a lock another thread held.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // With no reader left before the child starts, its first write to standard output finds the
  // pipe closed.
  bool out_open = true;
  // The flag belongs to the open pipe, not to the descriptor, so it carries over to the child's
  // standard output through dup2.
  if (options.stdout_nonblocking) fcntl(out[1], F_SETFL, O_NONBLOCK);
  if (options.stdout_reader_gone) {
    close(out[0]);
    out_open = false;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!options.stdout_file.empty()) {
      // The file must already exist. Status 126 marks a failed setup step, 127 a failed execve.
      const int fd = open(options.stdout_file.c_str(), O_WRONLY);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
      close(fd);
    }
    for (const int fd : options.closed) close(fd);
    // An ignored signal stays ignored across execve, so a child with this option unset inherits
    // what an earlier run set here.
    if (options.sigpipe_ignored) signal(SIGPIPE, *options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    if (options.address_space) {
      const rlimit limit{*options.address_space, *options.address_space};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (!options.workdir.empty() && chdir(options.workdir.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // While this process held a writing end, the reads below would never reach end of stream.
  close(in[0]);
  close(out[1]);
  close(err[1]);

  // Feed input and drain both outputs together so that neither side can block the other.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  int in_fd = in[1];
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    // A blocking write of a large input could stall while the child waits for its own output to be
    // read.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  bool err_open = true;
  char buf[65536];
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out[0], POLLIN, 0};
    if (err_open) fds[n++] = {err[0], POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t w = write(in_fd, options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // The child no longer reads its input; counting the rest as written closes the pipe.
        if (w < 0 && errno != EAGAIN) written = options.input.size();
        if (written >= options.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      const ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r > 0) {
        (fds[i].fd == out[0] ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
      } else if (r == 0 || errno != EINTR) {
        (fds[i].fd == out[0] ? out_open : err_open) = false;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (!options.stdout_reader_gone) close(out[0]);
  close(err[0]);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return result;
}

ProcessOptions WithEnv(std::map<std::string, std::optional<std::string>> env, std::string input) {
  ProcessOptions o;
  o.env = std::move(env);
  o.input = std::move(input);
  return o;
}

std::string VgCliPath() {
  const char* p = std::getenv("VG_CLI_BIN");
  return p ? p : "vg-cli";
}

ProcessResult RunVgCli(const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argv{VgCliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, options);
}

}  // namespace vg::test
