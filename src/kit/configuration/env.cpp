#include "kit/configuration/env.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vg::kit::configuration {
namespace {

std::string Lookup(std::string_view name) {
  if (name.empty()) return {};
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? std::string(value) : std::string();
}

util::Error SetOne(std::string_view name, std::string_view value) {
  if (setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
    return util::Error::Text("cannot set " + std::string(name) + ": " + std::strerror(errno));
  }
  return {};
}

}  // namespace

std::string Env::Get() const {
  std::string value = Lookup(name);
  return value.empty() ? Lookup(older) : value;
}

util::Error Env::Set(std::string_view value) const {
  if (auto err = SetOne(name, value)) return err;
  if (!older.empty()) return SetOne(older, value);
  return {};
}

}  // namespace vg::kit::configuration
