// The handshake vocabulary: the records a plug-in describes itself with to the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vg::kit::plugin {

struct VersionType {
  std::int64_t Major = 0;
  std::int64_t Minor = 0;
  std::int64_t Build = 0;

  std::string String() const;
};

using Stage = std::string;

struct Namespace {
  std::string ParentName;
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Description;
  std::string Stage;  // a Stage

  std::vector<std::string> NameAndAliases() const;
};

struct Flag {
  std::string Name;
  std::string Description;
  bool HasValue = false;
  bool Hidden = false;
};

struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  std::vector<std::string> Aliases;
  std::string Description;
  std::string Usage;
  std::vector<Flag> Flags;
  bool Hidden = false;
  std::string Stage;  // a Stage

  std::vector<std::string> NameAndAliases() const;
};

struct PluginMetadata {
  std::string Name;
  std::vector<std::string> Aliases;
  VersionType Version;
  VersionType MinCliVersion;
  std::vector<Namespace> Namespaces;
  std::vector<Command> Commands;
  VersionType SDKVersion;
  bool DelegateBashCompletion = false;
  bool PrivateEndpointSupported = false;

  std::vector<std::string> NameAndAliases() const;
};

// The handshake document: compact JSON, members in declaration order, empty lists of texts
// as null, flag lists always as arrays.
std::string EncodeMetadata(const PluginMetadata& metadata);

}  // namespace vg::kit::plugin
