// The kit's process-wide translation function. The id is the English text; data fills its
// {{.Name}} placeholders.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vg::kit::i18n {

using TemplateData = std::map<std::string, std::string, std::less<>>;
using TranslateFunc = std::function<std::string(std::string_view id, const TemplateData& data)>;

std::string T(std::string_view id, const TemplateData& data = {});

// Replaces the process-wide function (the command run switches it to the session's locale).
void SetT(TranslateFunc func);

}  // namespace vg::kit::i18n
