// The kit's process-wide translation function. The id is the English text; data fills its
// {{.Name}} placeholders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "util/template.hpp"

namespace vg::kit::i18n {

using util::TemplateData;
using TranslateFunc = std::function<std::string(std::string_view id, const TemplateData& data)>;

// Until SetT is called this is the English function.
std::string T(std::string_view id, const TemplateData& data = {});

// With a count: the count joins the data as its member Count (a member of that name already
// in `data` gives way to it).
std::string T(std::string_view id, std::int64_t count, const TemplateData& data);

// Replaces the process-wide function (the command run switches it to the session's locale).
void SetT(TranslateFunc func);

// Tests only: empties the translation store and puts the English function back.
void ResetForTesting();

// Adds `count` to `data` as its member Count; shared by both translation functions.
TemplateData WithCount(std::int64_t count, const TemplateData& data);

}  // namespace vg::kit::i18n
