/*
 * Checks the service's error body and builds its text. Vgerror passes its entries to the
 * Validator, which runs each entry's Check and, through that, the target's.
 */
#include "models/vgerror.hpp"

namespace vg::models {

void VgerrorErrorsItems0Target::Check(Validator& v) const {
  if (Name.empty()) v.Required("name");
  // An empty type is reported once, as missing, and not again by Enum.
  if (Type.empty()) {
    v.Required("type");
  } else {
    v.Enum("type", Type, {"field", "parameter", "header"});
  }
}

void VgerrorErrorsItems0::Check(Validator& v) const {
  static const Pattern kCode("^[a-z]+(_[a-z]+)*$");
  if (!Code.empty()) v.Match("code", Code, kCode);
  if (!MoreInfo.empty()) v.Match("more_info", MoreInfo, LinkPattern());
  v.Nested("target", Target);
}

std::string VgerrorErrorsItems0::text() const {
  std::vector<std::string> lines;
  if (!Code.empty()) lines.push_back("Error code: " + Code);
  if (!Message.empty()) lines.push_back("Error message: " + Message);
  if (Target) lines.push_back("Error target name: " + Target->Name + ", type: " + Target->Type);
  if (!MoreInfo.empty()) lines.push_back("For more details, refer to: " + MoreInfo);
  std::string out;
  for (const auto& line : lines) {
    // Line feeds go only between lines, because Vgerror::text adds the one after each entry.
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

void Vgerror::Check(Validator& v) const {
  static const Pattern kTrace("^[-0-9a-zA-Z_]+$");
  // An empty list passes; only an absent one fails.
  if (!Errors) {
    v.Required("errors");
  } else {
    v.Each("errors", *Errors);
  }
  if (!Trace.empty()) v.Match("trace", Trace, kTrace);
}

std::string Vgerror::text() const {
  std::string out;
  if (Errors) {
    for (const auto& entry : *Errors) out += entry.text() + "\n";
  }
  // The trace line is written even when there are no entries or Trace is empty.
  return out + "Trace ID: " + Trace + "\n";
}

}  // namespace vg::models
