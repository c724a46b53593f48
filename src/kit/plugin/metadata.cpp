/*
 * Turns a plug-in's self-description into the JSON text sent to the host, and gives the name lists
 * of its records. EncodeMetadata opens the outer object and hands one writer by reference down
 * through the namespace, command, version and text-list helpers. Each helper writes exactly one
 * value where the writer stands, so the caller must have written a key or opened an array just
 * before. The order of the calls is the order of the members in the text.
 */
#include "kit/plugin/metadata.hpp"

#include "util/json_writer.hpp"

namespace vg::kit::plugin {
namespace {

// The name comes first, and duplicates or empty names are kept as they are.
std::vector<std::string> Prepend(const std::string& name, const std::vector<std::string>& rest) {
  std::vector<std::string> all{name};
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

// The host decodes an empty list of texts as null, so that is how one is sent.
void WriteTexts(util::JsonWriter& w, const std::vector<std::string>& texts) {
  if (texts.empty()) {
    w.Null();
    return;
  }
  w.BeginArray();
  for (const auto& t : texts) w.String(t);
  w.EndArray();
}

void WriteVersion(util::JsonWriter& w, const VersionType& v) {
  w.BeginObject().Member("Major", v.Major).Member("Minor", v.Minor).Member("Build", v.Build).EndObject();
}

void WriteNamespace(util::JsonWriter& w, const Namespace& ns) {
  w.BeginObject().Member("ParentName", ns.ParentName).Member("Name", ns.Name);
  WriteTexts(w.Key("Aliases"), ns.Aliases);
  w.Member("Description", ns.Description).Member("Stage", ns.Stage).EndObject();
}

void WriteCommand(util::JsonWriter& w, const Command& c) {
  w.BeginObject().Member("Namespace", c.Namespace).Member("Name", c.Name).Member("Alias", c.Alias);
  WriteTexts(w.Key("Aliases"), c.Aliases);
  w.Member("Description", c.Description).Member("Usage", c.Usage);
  w.Key("Flags").BeginArray();
  for (const auto& f : c.Flags) {
    w.BeginObject()
        .Member("Name", f.Name)
        .Member("Description", f.Description)
        .Member("HasValue", f.HasValue)
        .Member("Hidden", f.Hidden)
        .EndObject();
  }
  w.EndArray();
  w.Member("Hidden", c.Hidden).Member("Stage", c.Stage).EndObject();
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Namespace::NameAndAliases() const { return Prepend(Name, Aliases); }

std::vector<std::string> Command::NameAndAliases() const {
  // The single Alias counts only while Aliases is empty: Name "list" with Alias "ls" gives {list,
  // ls}, but once Aliases holds "l" the result is {list, l} and "ls" is left out.
  if (Aliases.empty() && !Alias.empty()) return {Name, Alias};
  return Prepend(Name, Aliases);
}

std::vector<std::string> PluginMetadata::NameAndAliases() const { return Prepend(Name, Aliases); }

std::string EncodeMetadata(const PluginMetadata& m) {
  util::JsonWriter w;
  w.BeginObject().Member("Name", m.Name);
  WriteTexts(w.Key("Aliases"), m.Aliases);
  WriteVersion(w.Key("Version"), m.Version);
  WriteVersion(w.Key("MinCliVersion"), m.MinCliVersion);
  // Namespaces and commands, unlike texts, stay an array when there are none, so the host gets []
  // here and not null.
  w.Key("Namespaces").BeginArray();
  for (const auto& ns : m.Namespaces) WriteNamespace(w, ns);
  w.EndArray();
  w.Key("Commands").BeginArray();
  for (const auto& c : m.Commands) WriteCommand(w, c);
  w.EndArray();
  WriteVersion(w.Key("SDKVersion"), m.SDKVersion);
  w.Member("DelegateBashCompletion", m.DelegateBashCompletion);
  w.Member("PrivateEndpointSupported", m.PrivateEndpointSupported);
  w.EndObject();
  return w.take();
}

}  // namespace vg::kit::plugin
