// Everything the simulator remembers, behind one lock, optionally mirrored to a JSON file that
// is rewritten atomically after every change so that a restart finds the same service.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "simulator/model.hpp"
#include "util/result.hpp"

namespace vg::tools::simulator {

struct RefreshTokenRecord {
  std::string email;
  std::int64_t expires_at = 0;  // seconds since the epoch
  std::uint64_t seq = 0;
};

struct StateData {
  std::string signing_key;  // hex; signs the access tokens
  std::uint64_t next_seq = 1;
  // Tokens minted before these sequence numbers count as expired (the expire-tokens switch).
  std::uint64_t access_valid_from_seq = 0;
  std::uint64_t refresh_valid_from_seq = 0;
  std::map<std::uint64_t, StoredGateway> gateways;  // by creation sequence: the listing order
  std::unordered_map<std::string, std::uint64_t> gateway_seq_by_id;
  std::map<std::string, RefreshTokenRecord> refresh_tokens;  // by the SHA-256 of the token

  std::uint64_t NextSeq() { return next_seq++; }
  StoredGateway* FindGateway(const std::string& id);
  void AddGateway(StoredGateway gw);
  void RemoveGateway(const std::string& id);
};

class State {
 public:
  // A fresh state with a new signing key, or the one stored at `path` when that file exists.
  static util::Result<std::unique_ptr<State>> Open(std::optional<std::string> path);

  // Runs `change` on the data under the lock and saves the file afterwards when it returns
  // true (changed). Save failures are reported on standard error; the service keeps running.
  template <class F>
  auto Modify(F&& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool changed = false;
    auto result = change(data_, changed);
    if (changed) SaveLocked();
    return result;
  }
  template <class F>
  auto Read(F&& read) {
    std::lock_guard<std::mutex> lock(mutex_);
    return read(static_cast<const StateData&>(data_));
  }
  // Saves now (at shutdown).
  void Flush();

 private:
  explicit State(std::optional<std::string> path) : path_(std::move(path)) {}
  void SaveLocked();

  std::mutex mutex_;
  StateData data_;
  std::optional<std::string> path_;
};

}  // namespace vg::tools::simulator
