/*
 * Implements the gateway index and the loading and saving of the state. Gateways live in a map
 * ordered by sequence number, with a second map from id to that number; adding and removing update
 * both together. Open loads or creates the data, and later saves write the whole of it.
 */
#include "simulator/state.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "common/encoding.hpp"
#include "common/files.hpp"
#include "util/atomic_file.hpp"
#include "simulator/state_codec.hpp"

namespace vg::tools::simulator {

// The pointer stays valid until that gateway is removed; use it only under the state's lock.
StoredGateway* StateData::FindGateway(const std::string& id) {
  const auto it = gateway_seq_by_id.find(id);
  if (it == gateway_seq_by_id.end()) return nullptr;
  return &gateways.at(it->second);
}

void StateData::AddGateway(StoredGateway gw) {
  // Read before gw is moved from below.
  const std::uint64_t seq = gw.gateway.seq;
  gateway_seq_by_id[gw.gateway.id] = seq;
  gateways[seq] = std::move(gw);
}

void StateData::RemoveGateway(const std::string& id) {
  const auto it = gateway_seq_by_id.find(id);
  if (it == gateway_seq_by_id.end()) return;
  gateways.erase(it->second);
  gateway_seq_by_id.erase(it);
}

util::Result<std::unique_ptr<State>> State::Open(std::optional<std::string> path) {
  std::unique_ptr<State> state(new State(path));
  if (path) {
    struct stat st {};
    if (stat(path->c_str(), &st) == 0) {
      auto text = common::ReadWholeFile(*path);
      // An existing file that cannot be read or decoded fails the start, so it is not overwritten
      // with fresh data.
      if (!text) return util::Error::Text("cannot read the state file " + *path);
      auto data = DecodeState(*text);
      if (!data) return util::Error::Text("state file " + *path + " is unusable: " + data.error().text());
      state->data_ = std::move(data.value());
      return state;
    }
  }
  // The new key reaches the file only with the first save.
  state->data_.signing_key = common::RandomHex(32);
  return state;
}

void State::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  SaveLocked();
}

// The caller must hold mutex_; without a path this does nothing.
void State::SaveLocked() {
  if (!path_) return;
  if (auto err = util::WriteFileAtomic(*path_, EncodeState(data_), 0600)) {
    std::fprintf(stderr, "vg-sim: %s\n", err.text().c_str());
  }
}

}  // namespace vg::tools::simulator
