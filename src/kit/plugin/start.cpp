#include "kit/plugin/start.hpp"

#include "kit/i18n/tfunc.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/streams.hpp"
#include "os/process_limits.hpp"

namespace vg::kit::plugin {
namespace {

// The command run: the session's context, the kit speaking the session's language, then the
// plug-in's own run.
int CommandRun(Plugin& plugin, const PluginMetadata& metadata, const std::vector<std::string>& args) {
  auto context = InitPluginContext(metadata.Name);
  const std::string locale = context->Locale();
  if (auto t = i18n::Tfunc({locale}); t.ok()) i18n::SetT(*t);
  return plugin.Run(*context, args);
}

}  // namespace

int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  os::DisableCoreDumps();
  PluginMetadata metadata = plugin.GetMetadata();
  if (args.size() == 1 && args[0] == "SendMetadata") {
    metadata.SDKVersion = kKitVersion;
    // One write for the whole document, so the host never reads half of it.
    terminal::WriteOutputWhole(EncodeMetadata(metadata));
    return 0;
  }
  return CommandRun(plugin, metadata, args);
}

}  // namespace vg::kit::plugin
