// The state file's JSON form.
#pragma once

#include <string>
#include <string_view>

#include "simulator/state.hpp"
#include "util/result.hpp"

namespace vg::tools::simulator {

std::string EncodeState(const StateData& data);
util::Result<StateData> DecodeState(std::string_view text);

}  // namespace vg::tools::simulator
