#include "os/home.hpp"

#include "os/environment.hpp"

namespace vg::os {

// HOMEDRIVE and HOMEPATH together when they give anything, else USERPROFILE.
std::string UserHomeDir() {
  std::string home = Getenv("HOMEDRIVE") + Getenv("HOMEPATH");
  return home.empty() ? Getenv("USERPROFILE") : home;
}

}  // namespace vg::os
