// Message placeholders: renders {{.Name}} actions of a text from a map of named values.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::util {

// Named values of a template; the key is the placeholder's name without the leading dot.
using TemplateData = std::map<std::string, std::string, std::less<>>;

// The text a placeholder shows when the data has no member of its name.
inline constexpr std::string_view kNoValue = "<no value>";

// Renders `text`, replacing each {{.Name}} (blanks inside the braces allowed) with data's Name,
// or kNoValue when there is none. Any other action, or an action left open, is an error whose
// text names the template (`name`) and the line: "template: <name>:<line>: <what>".
Result<std::string> RenderTemplate(std::string_view name, std::string_view text, const TemplateData& data);

}  // namespace vg::util
