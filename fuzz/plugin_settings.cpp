// The plug-in's settings file. The input is the file; it is handed over through an anonymous
// in-memory file, so nothing lands on disk. Any bytes load or give the load error; then every
// getter on every key the file holds (and one it does not) answers without crashing, and a
// value that converts is of the asked type.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "support.hpp"
#include "kit/configuration/lx_config_data.hpp"
#include "kit/plugin/plugin_config.hpp"

namespace {

using namespace vg;
using fuzz::Check;

// The path of an in-memory file holding `bytes`; the descriptor stays open for the process.
std::string InMemoryFile(std::string_view bytes) {
  static const int fd = memfd_create("settings", MFD_CLOEXEC);
  Check(fd >= 0, "memfd_create failed");
  Check(ftruncate(fd, 0) == 0 && pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
        "cannot fill the in-memory file");
  return "/proc/self/fd/" + std::to_string(fd);
}

void AskEverything(kit::plugin::PluginConfig& config, const std::string& key) {
  (void)config.Get(key);
  (void)config.Exists(key);
  (void)config.GetWithDefault(key, nlohmann::ordered_json("fallback"));
  for (const util::Error& err :
       {config.GetString(key).error, config.GetBool(key).error, config.GetInt(key).error, config.GetFloat(key).error,
        config.GetSlice(key).error, config.GetStringSlice(key).error, config.GetIntSlice(key).error,
        config.GetFloatSlice(key).error, config.GetStringMap(key).error, config.GetStringMapString(key).error}) {
    if (err) (void)err.text();
  }
  const auto number = config.GetFloatWithDefault(key, 1.5);
  if (number.error) Check(number.value == 1.5, "a failed conversion did not give the default");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = InMemoryFile(fuzz::AsText(data, size));
  bool failed = false;
  kit::plugin::PluginConfig config(path, [&failed](const util::Error& err) {
    failed = true;
    (void)err.text();
  });
  AskEverything(config, "no such key");
  const auto doc = kit::configuration::ParseObject(fuzz::AsText(data, size));
  Check(doc.ok() != failed, "the settings load disagrees with the file's decoding");
  if (failed) return 0;
  for (const auto& [key, value] : doc->items()) AskEverything(config, key);
  return 0;
}
