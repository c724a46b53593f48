// Runs the service simulator vg-sim as a child process on free ports, and finds the programs
// that are built beside it (the host stand-in kavexcloud).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vg::test {

// Where vg-sim and kavexcloud were built: VG_TOOLS_DIR, which every test gets from CTest, else
// the build's own tools folder (for a test program started by hand).
std::string ToolsDir();
std::string SimPath();
std::string HostPath();
// The test CA that signed the simulator's certificate.
std::string SimCaFile();

inline constexpr const char* kSimUser = "user@example.com";
inline constexpr const char* kSimOwner = "owner@example.com";
inline constexpr const char* kSimUserAccount = "8d1f6a27c5e34b0f9a2b7c4d6e8f0a13";
inline constexpr const char* kSimOwnerAccount = "5c7e9a1b3d5f4e6a8b0c2d4e6f8a0b1c";

struct SimReply {
  int status = 0;  // 0 when the simulator could not be reached
  std::string body;
};

// One running simulator. Its standard input is a pipe held by this process, and the simulator
// runs with --exit-on-stdin-eof, so it never outlives the test program.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args = {"--http-port", "0", "--https-port", "0"});
  ~SimProcess() { Stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return !ports_.empty(); }
  int port(const std::string& scheme) const { return ports_.count(scheme) ? ports_.at(scheme) : 0; }
  int http_port() const { return port("http"); }
  int https_port() const { return port("https"); }
  std::string https_url() const { return "https://127.0.0.1:" + std::to_string(https_port()); }

  // A call of the test controls under /__sim over the plain HTTP listener, for example
  // Admin("POST", "/expire-tokens").
  SimReply Admin(const std::string& method, const std::string& path, const std::string& body = "") const;

  // Stops the simulator (it saves its state) and returns its exit status.
  int Stop();

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int status_ = -1;
  std::map<std::string, int> ports_;
};

// A VPC network's CRN in `region` owned by `account`.
std::string VpcCrn(const std::string& account, const std::string& region = "na-south", const std::string& id = "vpc-1");

}  // namespace vg::test
