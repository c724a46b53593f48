// vg-sim: a local stand-in for the Velora Gateway service and the identity service's token
// operation. Prints "https=PORT" / "http=PORT" lines and then "ready" on standard output.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "simulator/identity.hpp"
#include "simulator/listener.hpp"
#include "simulator/options.hpp"
#include "simulator/service.hpp"
#include "simulator/simulator.hpp"
#include "simulator/state.hpp"
#include "util/atomic_file.hpp"

namespace sim = vg::tools::simulator;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "vg-sim: %s\n", message.c_str());
  return 1;
}

// Blocks the stop signals in every thread; the main thread then waits for them with sigwait.
sigset_t BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return set;
}

void WatchStdin() {
  std::thread([] {
    char buf[256];
    while (true) {
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    kill(getpid(), SIGTERM);
  }).detach();
}

// Waits for a stop signal, or for `lifetime` seconds when it is not 0.
void WaitForStop(const sigset_t& set, long lifetime) {
  if (lifetime <= 0) {
    int sig = 0;
    sigwait(&set, &sig);
    return;
  }
  const std::time_t end = std::time(nullptr) + lifetime;
  while (true) {
    const std::time_t left = end - std::time(nullptr);
    if (left <= 0) return;
    timespec timeout{left, 0};
    if (sigtimedwait(&set, nullptr, &timeout) > 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto options = sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::fprintf(stderr, "vg-sim: %s\nRun 'vg-sim --help' for the options.\n", options.error().text().c_str());
    return 2;
  }
  const sim::Options& opt = options.value();
  if (opt.help) {
    std::fputs(sim::UsageText().c_str(), stdout);
    return 0;
  }
  const sigset_t stop_signals = BlockStopSignals();

  auto state = sim::State::Open(opt.state_file);
  if (!state) return Fail(state.error().text());
  sim::Identity identity(**state, opt.users, sim::IdentitySettings{opt.access_token_ttl, opt.refresh_token_ttl});
  sim::Service service(**state, sim::ServiceSettings{opt.provision_delay * 1000, opt.request_ttl * 1000});
  if ((*state)->Read([](const sim::StateData& d) { return d.gateways.empty(); })) {
    service.Seed(opt.users.front(), opt.seed_gateways, opt.seed_connections);
  }
  sim::Stats stats;
  sim::RequestLog log;
  sim::Faults faults;
  sim::Simulator simulator{identity,
                           service,
                           stats,
                           log,
                           faults,
                           opt.page_size,
                           opt.iam_client,
                           opt.http_port.has_value(),
                           opt.https_port.has_value(),
                           opt.log};

  std::vector<std::unique_ptr<sim::Listener>> listeners;
  std::string ports;
  for (const bool tls : {true, false}) {
    const auto& port = tls ? opt.https_port : opt.http_port;
    if (!port) continue;
    sim::ListenerSettings settings{tls,         *port,          opt.cert_file,          opt.key_file,
                                   opt.threads, opt.keep_alive, opt.keep_alive_requests};
    auto listener = sim::Listener::Open(simulator, settings);
    if (!listener) return Fail(listener.error().text());
    ports += std::string(tls ? "https=" : "http=") + std::to_string((*listener)->port()) + "\n";
    listeners.push_back(std::move(listener.value()));
  }
  for (auto& l : listeners) l->Start();
  if (!opt.port_file.empty()) {
    if (auto err = vg::util::WriteFileAtomic(opt.port_file, ports, 0644)) return Fail(err.text());
  }
  std::fputs((ports + "ready\n").c_str(), stdout);
  std::fflush(stdout);
  if (opt.exit_on_stdin_eof) WatchStdin();

  WaitForStop(stop_signals, opt.max_lifetime);
  for (auto& l : listeners) l->Close();
  (*state)->Flush();
  // Worker threads may sit in kept-alive connections until their idle time-out; the state is
  // saved, so the process ends now instead of waiting for them.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(0);
}
