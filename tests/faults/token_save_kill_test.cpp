// The real binary killed (SIGKILL) at random moments around the save of a refreshed token pair:
// whatever the moment, the host file is a whole document the host can read, owner-only, and
// nothing is left beside it that could pass for it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "faults/fault_run.hpp"

namespace vg::test {
namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// Hang guard only: how long to wait for the child to reach the identity service.
constexpr auto kGiveUp = std::chrono::seconds(30);
constexpr int kTrials = 100;

// Starts vg-cli with exactly the variables of `options` (and PATH), its standard streams on
// /dev/null; the caller reaps it.
pid_t Start(const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> env;
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  for (const auto& [name, value] : options.env) {
    if (value) env.push_back(name + "=" + *value);
  }
  std::vector<std::string> argv{VgCliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class TokenSaveKill : public FaultRun {
 protected:
  void SetUp() override {
    FaultRun::SetUp();
    ExpireTheToken();
    // The identity service says when the run asks for the new pair; the service when the run
    // comes back with it, by then saved.
    iam_.SetHandler([this](const RecordedRequest&) {
      Mark(asked_);
      return IdentityAnswer(new_token_, new_refresh_);
    });
    server_.SetHandler([this](const RecordedRequest& r) {
      if (r.Header("Authorization") != "Bearer " + new_token_) return Reply::Json(401, "{}");
      Mark(retried_);
      return Reply::Json(200, R"({"limit":50,"velora_gateways":[]})");
    });
    // Members the host wrote that this version does not know, so that a save has some bulk.
    nlohmann::ordered_json plugins = nlohmann::ordered_json::array();
    for (int i = 0; i < 200; ++i) plugins.push_back({{"Name", "repo-" + std::to_string(i)}, {"URL", "https://x"}});
    original_ = SessionConfig({{"FutureKey", plugins}}).dump(2);
  }

  void Mark(std::optional<Clock::time_point>& when) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!when) when = Clock::now();
    cv_.notify_all();
  }

  // Waits until the run has asked for the new pair; false when it never does.
  bool WaitUntilAsked() {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, kGiveUp, [this] { return asked_.has_value(); });
  }

  void Reset() {
    WriteHostFile(original_);
    for (const auto& name : OtherEntries()) std::filesystem::remove_all(dir_.Join(name));
    std::lock_guard<std::mutex> lock(mutex_);
    asked_.reset();
    retried_.reset();
  }

  std::string original_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Clock::time_point> asked_, retried_;
};

TEST_F(TokenSaveKill, FileIsAlwaysTheOldOrTheNewDocument) {
  // Runs left alone: the new pair, and how long after asking for it a run comes back with it
  // (the shorter of two, as the first may pay for cold caches).
  std::string renewed;
  auto window = std::chrono::microseconds::max();
  for (int calm = 0; calm < 2; ++calm) {
    Reset();
    const pid_t pid = Start({"gateways"}, Env());
    ASSERT_TRUE(WaitUntilAsked());
    ASSERT_EQ(Reap(pid), 0);
    ASSERT_TRUE(retried_.has_value());
    renewed = ReadFile(ConfigPath());
    window = std::min(window, std::chrono::duration_cast<std::chrono::microseconds>(*retried_ - *asked_));
  }
  json want = json::parse(original_);
  want["IAMToken"] = "Bearer " + new_token_;
  want["IAMRefreshToken"] = new_refresh_;
  ASSERT_EQ(json::parse(renewed), want);

  // Kill times spread over that stretch and a little past it.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> delay(0, window.count() * 5 / 4);
  std::map<std::string, int> seen;
  for (int trial = 0; trial < kTrials; ++trial) {
    Reset();
    const pid_t pid = Start({"gateways"}, Env());
    if (!WaitUntilAsked()) {
      kill(pid, SIGKILL);
      Reap(pid);
      FAIL() << "trial " << trial << ": the run never asked for a new token";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(pid, SIGKILL);
    const int status = Reap(pid);

    const std::string content = ReadFile(ConfigPath());
    std::string state;
    if (content == original_) {
      state = "old";
    } else if (content == renewed) {
      state = "new";
    } else {
      // The pair is saved in one piece: never the new access token beside the old refresh token.
      FAIL() << "trial " << trial << ": neither the old nor the new document:\n" << content.substr(0, 300);
    }
    ++seen[state + (status == 128 + SIGKILL ? ", killed" : ", finished")];
    ASSERT_EQ(Mode(ConfigPath()), 0600u) << "trial " << trial;
    // A save cut short may leave its temporary file: hidden, plainly not the file, owner-only.
    for (const auto& name : OtherEntries()) {
      ASSERT_EQ(name.rfind(".config.json.tmp-", 0), 0u) << "trial " << trial << ": " << name;
      ASSERT_EQ(Mode(dir_.Join(name)), 0600u) << "trial " << trial << ": " << name;
      ++seen["temporary file left"];
    }
  }
  std::string tally;
  for (const auto& [state, count] : seen) tally += state + ": " + std::to_string(count) + "; ";
  RecordProperty("outcomes", tally);
  std::cout << "window " << window.count() << " us; " << tally << "\n";
}

}  // namespace
}  // namespace vg::test
