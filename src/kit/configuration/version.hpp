// The version of the host-integration kit, stamped into the host's file on every whole-record
// write and announced in the handshake.
#pragma once

#include <string>

namespace vg::kit::configuration {

struct VersionType {
  int Major = 0;
  int Minor = 0;
  int Build = 0;

  // "Major.Minor.Build"; empty when all three are 0.
  std::string String() const;
};

inline constexpr VersionType Version{0, 5, 0};

}  // namespace vg::kit::configuration
