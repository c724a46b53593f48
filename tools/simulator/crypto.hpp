// The two digests the simulator needs: SHA-256 (stored refresh tokens, derived identifiers)
// and HMAC-SHA-256 (token signatures).
#pragma once

#include <string>
#include <string_view>

namespace vg::tools::simulator {

std::string Sha256Hex(std::string_view data);
// Raw 32-byte MAC of `data` under `key`.
std::string HmacSha256(std::string_view key, std::string_view data);
// Compares two texts in time that does not depend on where they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace vg::tools::simulator
