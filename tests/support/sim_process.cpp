/*
 * Runs the simulator as a child process and talks to it over loopback HTTP. The constructor blocks
 * until the child reports that it is ready and keeps the ports it printed, which Admin needs for
 * its requests. The writing end of the child's standard input stays open as its lifeline until
 * Stop closes it.
 */
#include "support/sim_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <httplib.h>

namespace vg::test {

std::string ToolsDir() {
  const char* dir = std::getenv("VG_TOOLS_DIR");
  // A variable that is set but empty counts as unset.
  return dir && *dir ? dir : VG_TOOLS_BIN_DIR;
}
std::string SimPath() { return ToolsDir() + "/vg-sim"; }
std::string HostPath() { return ToolsDir() + "/kavexcloud"; }
std::string SimCaFile() { return VG_SIM_CERT_DIR "/ca.pem"; }

SimProcess::SimProcess(std::vector<std::string> args) {
  args.insert(args.begin(), SimPath());
  args.push_back("--exit-on-stdin-eof");
  int in[2], out[2];
  // Close-on-exec keeps the writing end out of other children, which would otherwise hold the
  // simulator's input open after Stop.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  // Made before the fork: allocating in the child of a threaded program can deadlock.
  std::vector<char*> argv;
  // These pointers refer into `args`, which must not change from here on.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  stdin_ = in[1];
  // The simulator prints its ports and then "ready"; an early exit ends the output instead.
  std::string text;
  char c;
  while (true) {
    const ssize_t n = read(out[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) break;
    text += c;
    if (text.size() >= 6 && text.compare(text.size() - 6, 6, "ready\n") == 0) break;
  }
  close(out[0]);
  for (std::size_t pos = 0; pos < text.size();) {
    const auto end = text.find('\n', pos);
    const std::string line = text.substr(pos, end - pos);
    const auto eq = line.find('=');
    // A line "http=8080" stores 8080 under "http"; "ready" has no "=" and is passed over.
    if (eq != std::string::npos) ports_[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    pos = end == std::string::npos ? text.size() : end + 1;
  }
}

int SimProcess::Stop() {
  // A repeated call returns the status kept from the first.
  if (pid_ <= 0) return status_;
  // End of input is the signal to exit, as requested by --exit-on-stdin-eof.
  close(stdin_);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

SimReply SimProcess::Admin(const std::string& method, const std::string& path, const std::string& body) const {
  httplib::Client client("127.0.0.1", http_port());
  const std::string target = "/__sim" + path;
  // Methods other than GET and DELETE go out as POST, which alone carries `body`.
  httplib::Result res = method == "GET"      ? client.Get(target)
                        : method == "DELETE" ? client.Delete(target)
                                             : client.Post(target, body, "application/json");
  if (!res) return {};
  return {res->status, res->body};
}

std::string VpcCrn(const std::string& account, const std::string& region, const std::string& id) {
  return "crn:v1:lumora:public:is:" + region + ":a/" + account + "::vpc:" + id;
}

}  // namespace vg::test
