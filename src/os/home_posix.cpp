/*
 * Takes the home directory from HOME, and from the password database entry of the real user ID
 * when HOME gives nothing.
 */
#include "os/home.hpp"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "os/environment.hpp"

namespace vg::os {
namespace {

std::string PasswordDatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives status 0 and a null `found`, so both are checked.
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

std::string UserHomeDir() {
  std::string dir = Getenv("HOME");
  return dir.empty() ? PasswordDatabaseHome() : dir;
}

}  // namespace vg::os
