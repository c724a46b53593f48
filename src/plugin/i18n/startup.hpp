// Translation at process start: the kit's English function, then the plug-in's locale and T,
// before anything translates a catalogue text.
#pragma once

#include "plugin/i18n/detection.hpp"
#include "util/result.hpp"

namespace vg::plugin::i18n {

// The locale comes from the host configuration (read through a store of its own whose load and
// save errors are ignored), else from `detector`. Fails only when a catalogue of the build does
// not load; the process must then stop.
util::Error InitTranslations(const Detector& detector = EnvironmentLocaleDetector());

}  // namespace vg::plugin::i18n
