/*
 * Reads and writes an environment variable under its current name and, where there is one, its
 * older name.
 */
#include "kit/configuration/env.hpp"

#include <cstring>

#include "os/environment.hpp"

namespace vg::kit::configuration {
namespace {

std::string Lookup(std::string_view name) {
  if (name.empty()) return {};
  return os::Getenv(std::string(name).c_str());
}

util::Error SetOne(std::string_view name, std::string_view value) {
  if (const int err = os::Setenv(std::string(name).c_str(), std::string(value).c_str())) {
    return util::Error::Text("cannot set " + std::string(name) + ": " + std::strerror(err));
  }
  return {};
}

}  // namespace

std::string Env::Get() const {
  std::string value = Lookup(name);
  // An empty `older` makes Lookup return an empty string without asking the environment.
  return value.empty() ? Lookup(older) : value;
}

util::Error Env::Set(std::string_view value) const {
  // If the second write fails, the first name keeps its new value.
  if (auto err = SetOne(name, value)) return err;
  if (!older.empty()) return SetOne(older, value);
  return {};
}

}  // namespace vg::kit::configuration
