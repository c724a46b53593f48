/*
 * Installs, finds and starts plug-ins, which are separate executables. Installing and finding both
 * rest on the handshake: the binary is run with one argument, its output is captured, and the JSON
 * in it is checked and reduced to a PluginInfo. There is no index of installed plug-ins, so a
 * lookup repeats the handshake with the binaries in the repository until one claims the namespace.
 * Running a plug-in replaces the host process, so it has to be the caller's last step.
 */
#include "host/plugin_runner.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "common/files.hpp"
#include "host/config_file.hpp"
#include "util/atomic_file.hpp"

namespace vg::tools::host {
namespace {

using nlohmann::json;

struct Captured {
  // The exit code, or 128 plus the signal number when a signal ended the child.
  int status = -1;
  std::string out;
};

// Runs `argv` with standard input from /dev/null and captures standard output; a child that is
// not done within the time limit is killed.
util::Result<Captured> Capture(const std::vector<std::string>& argv, int seconds) {
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the new program; the copy dup2 makes at
  // 1 does not inherit the flag and stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return util::Error::Text(std::string("pipe: ") + std::strerror(errno));
  std::vector<char*> args;  // made before the fork, so the child only execs
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return util::Error::Text(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    dup2(out[1], 1);
    execv(args[0], args.data());
    // Reached only when execv fails, with the status shells use for a command not found. _exit
    // skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  // The parent must drop its write end, or the read below would never see end of file.
  close(out[1]);
  Captured captured;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buf[65536];
  bool timed_out = false;
  while (true) {
    // Measured anew each round against one fixed deadline, so a child that keeps writing does not
    // gain time.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // When poll runs out of time it lands here, and the check at the top of the loop then ends the
    // wait.
    if (ready <= 0) continue;
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero is end of file: every copy of the write end is closed, normally because the child has
    // exited.
    if (n <= 0) break;
    captured.out.append(buf, std::size_t(n));
  }
  close(out[0]);
  // Has to come before the wait, which would otherwise last as long as the child does.
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  // Reaps the child on the timeout path as well, so no zombie remains; a signal that interrupts
  // the wait only repeats it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timed_out) return util::Error::Text("no answer within " + std::to_string(seconds) + " seconds");
  // A child ended by signal 11 gives 128 + 11 = 139, the way shells report it.
  captured.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return captured;
}

util::Result<std::array<long, 3>> ReadVersion(const json& doc, const char* key) {
  if (!doc.contains(key) || !doc[key].is_object()) return util::Error::Text(std::string("no ") + key);
  std::array<long, 3> v{};
  const char* parts[] = {"Major", "Minor", "Build"};
  for (int i = 0; i < 3; ++i) {
    // A missing part turns into null and so fails the integer test below, with the same message as
    // a part of the wrong type.
    const json& part = doc[key].contains(parts[i]) ? doc[key][parts[i]] : json();
    if (!part.is_number_integer()) return util::Error::Text(std::string(key) + "." + parts[i] + " is not an integer");
    v[std::size_t(i)] = part.get<long>();
  }
  return v;
}

std::string VersionText(const std::array<long, 3>& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

// Checks the document in a fixed order and returns the first problem found, so a PluginInfo comes
// back only when the whole document passed.
util::Result<PluginInfo> CheckDocument(const std::string& text) {
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) return util::Error::Text("the handshake is not a JSON object");
  PluginInfo info;
  if (!doc.contains("Name") || !doc["Name"].is_string() || doc["Name"].get<std::string>().empty()) {
    return util::Error::Text("the handshake has no Name");
  }
  info.name = doc["Name"].get<std::string>();
  auto version = ReadVersion(doc, "Version");
  auto min_host = ReadVersion(doc, "MinCliVersion");
  auto sdk = ReadVersion(doc, "SDKVersion");
  // All three versions must be well formed, but SDKVersion is not compared with anything.
  for (const auto* r : {&version, &min_host, &sdk}) {
    if (!*r) return r->error();
  }
  info.version = VersionText(version.value());
  const std::array<long, 3> host{kHostVersion[0], kHostVersion[1], kHostVersion[2]};
  // Arrays compare element by element from the front, so Major decides before Minor and Minor
  // before Build: 1.10.0 is greater than 1.9.5.
  if (min_host.value() > host) {
    return util::Error::Text("the plug-in needs " + std::string(kHostName) + " " + VersionText(min_host.value()) +
                             " or later; this is " + VersionText(host));
  }
  if (!doc.contains("Namespaces") || !doc["Namespaces"].is_array() || !doc.contains("Commands") ||
      !doc["Commands"].is_array()) {
    return util::Error::Text("the handshake has no Namespaces or Commands list");
  }
  for (const auto& ns : doc["Namespaces"]) {
    if (!ns.is_object() || !ns.contains("Name") || !ns["Name"].is_string()) {
      return util::Error::Text("a namespace has no Name");
    }
    info.namespaces.push_back(ns["Name"].get<std::string>());
  }
  for (const auto& cmd : doc["Commands"]) {
    if (!cmd.is_object() || !cmd.contains("Name") || !cmd["Name"].is_string() || !cmd.contains("Flags") ||
        !cmd["Flags"].is_array()) {
      return util::Error::Text("a command has no Name or no Flags list");
    }
    info.commands.push_back(cmd["Name"].get<std::string>());
    // An alias is listed as a command in its own right; a missing, empty or non-string one is
    // passed over without an error.
    if (cmd.contains("Alias") && cmd["Alias"].is_string() && !cmd["Alias"].get<std::string>().empty()) {
      info.commands.push_back(cmd["Alias"].get<std::string>());
    }
  }
  if (info.namespaces.empty()) return util::Error::Text("the plug-in adds no namespace");
  return info;
}

// stat follows symbolic links, so a link to an executable passes, while a directory is refused
// even with its execute bit set.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

util::Result<PluginInfo> Handshake(const std::string& binary) {
  if (!IsExecutableFile(binary)) return util::Error::Text(binary + " is not an executable file");
  // The handshake is this one argument, with the answer expected on standard output within 30
  // seconds.
  auto run = Capture({binary, "SendMetadata"}, 30);
  if (!run) return util::Error::Text("handshake with " + binary + " failed: " + run.error().text());
  // The output is parsed only after a clean exit; 127 here can mean that the binary could not be
  // started.
  if (run->status != 0) {
    return util::Error::Text("handshake with " + binary + " ended with status " + std::to_string(run->status));
  }
  auto info = CheckDocument(run->out);
  if (!info) return util::Error::Text("invalid handshake from " + binary + ": " + info.error().text());
  return info;
}

// The handshake comes first, so a binary that fails it leaves nothing behind in the repository.
util::Result<PluginInfo> InstallPlugin(const std::string& binary) {
  auto info = Handshake(binary);
  if (!info) return info;
  const std::string dir = PluginRepoDir() + "/" + info->name;
  if (auto err = common::MakeDirectories(dir, 0700)) return err;
  const auto content = common::ReadWholeFile(binary);
  if (!content) return util::Error::Text("cannot read " + binary);
  // The copy is written with mode 0755 whatever the source had, because FindPluginFor passes over
  // files that are not executable.
  if (auto err = util::WriteFileAtomic(dir + "/" + info->name, *content, 0755)) return err;
  return info;
}

util::Result<std::pair<PluginInfo, std::string>> FindPluginFor(const std::string& ns) {
  const std::string repo = PluginRepoDir();
  std::vector<std::string> names;
  // A repository that cannot be opened, for example before the first install, gives no names and
  // ends in the "not a registered command" error.
  if (DIR* d = opendir(repo.c_str())) {
    while (const dirent* e = readdir(d)) {
      // Leaves out "." and ".." along with other hidden entries.
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  for (const auto& name : names) {
    // Mirrors the layout InstallPlugin writes: a directory and a file in it, both with the
    // plug-in's name.
    const std::string binary = repo + "/" + name + "/" + name;
    if (!IsExecutableFile(binary)) continue;
    auto info = Handshake(binary);
    // A failed handshake ends the search with its error.
    if (!info) return info.error();
    for (const auto& n : info->namespaces) {
      // The first match wins, in the order readdir gave the names, which is not sorted.
      if (n == ns) return std::make_pair(info.value(), binary);
    }
  }
  return util::Error::Text("'" + ns + "' is not a registered command. Install the plug-in that adds it with '" +
                           kHostName + " plugin install PATH'.");
}

util::Error RunPlugin(const std::string& binary, const std::string& ns, const std::vector<std::string>& words) {
  // Set in the host's own environment, which the plug-in inherits through execv. The namespace
  // travels only this way; the arguments hold just the words after it.
  setenv("KAVEXCLOUD_CLI", kHostName, 1);
  setenv("KAVEXCLOUD_PLUGIN_NAMESPACE", ns.c_str(), 1);
  // By convention the first argument is the program's own path. The casts are needed because execv
  // takes non-const pointers; it does not change the strings.
  std::vector<char*> args{const_cast<char*>(binary.c_str())};
  for (const auto& w : words) args.push_back(const_cast<char*>(w.c_str()));
  args.push_back(nullptr);
  execv(binary.c_str(), args.data());
  // execv returns only on failure, so this line needs no test.
  return util::Error::Text("cannot start " + binary + ": " + std::strerror(errno));
}

}  // namespace vg::tools::host
