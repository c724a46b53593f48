// The plug-in's process-wide translation function, fixed at start once the locale is chosen.
#pragma once

#include "kit/i18n/translate.hpp"

namespace vg::plugin::i18n {

using kit::i18n::TemplateData;
using kit::i18n::TranslateFunc;

std::string T(std::string_view id, const TemplateData& data = {});
void SetT(TranslateFunc func);

}  // namespace vg::plugin::i18n
