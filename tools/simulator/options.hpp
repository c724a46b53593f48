// vg-sim's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulator/users.hpp"
#include "util/result.hpp"

namespace vg::tools::simulator {

struct Options {
  std::optional<int> https_port;
  std::optional<int> http_port;
  std::string port_file;
  std::string cert_file;
  std::string key_file;
  std::optional<std::string> state_file;
  std::vector<User> users;
  std::string iam_client;
  long access_token_ttl = 3600;
  long refresh_token_ttl = 30L * 24 * 3600;
  long request_ttl = 72L * 3600;
  long provision_delay = 0;
  int page_size = 20;
  int seed_gateways = 0;
  int seed_connections = 0;
  int threads = 8;
  int keep_alive = 5;
  int keep_alive_requests = 100;
  long max_lifetime = 0;
  bool exit_on_stdin_eof = false;
  bool log = false;
  bool help = false;
};

// Parses the arguments after the program name. With no port option, HTTPS on a free port.
util::Result<Options> ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace vg::tools::simulator
