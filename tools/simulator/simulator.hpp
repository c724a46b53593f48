// The parts of a running simulator that the request handlers share.
#pragma once

#include <string>

#include "simulator/faults.hpp"
#include "simulator/identity.hpp"
#include "simulator/service.hpp"
#include "simulator/stats.hpp"

namespace vg::tools::simulator {

struct Simulator {
  Identity& identity;
  Service& service;
  Stats& stats;
  RequestLog& log;
  Faults& faults;
  int default_page_size = 20;
  std::string iam_client;  // "ID:SECRET" the token operation insists on; empty accepts any
  bool http_enabled = false;
  bool https_enabled = false;
  bool log_requests = false;  // one line per request on standard error
};

}  // namespace vg::tools::simulator
