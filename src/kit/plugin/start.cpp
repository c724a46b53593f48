#include "kit/plugin/start.hpp"

#include <sys/resource.h>

#include "kit/i18n/tfunc.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/streams.hpp"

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

// The process holds the user's bearer and refresh tokens: a crash must not write them to a core
// file. The hard limit goes too, so nothing later in the process can raise it again.
void NoCoreDumps() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace

int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  NoCoreDumps();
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
