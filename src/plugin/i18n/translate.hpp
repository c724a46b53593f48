// The plug-in's process-wide translation function, fixed at start once the locale is chosen.
#pragma once

#include "kit/i18n/translate.hpp"

namespace vg::plugin::i18n {

using kit::i18n::TemplateData;
using kit::i18n::TranslateFunc;

// Until SetT is called this is the English function.
std::string T(std::string_view id, const TemplateData& data = {});
// With a count, which joins the data as its member Count.
std::string T(std::string_view id, std::int64_t count, const TemplateData& data);

void SetT(TranslateFunc func);

// Tests only: empties the translation store and puts English back for both functions.
void ResetForTesting();

}  // namespace vg::plugin::i18n
