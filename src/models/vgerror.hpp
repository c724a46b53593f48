// The service's error body. It is also the error the operations return for a failed call, so
// its text is what the user reads after FAILED.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/json_codec.hpp"
#include "models/validation.hpp"
#include "util/result.hpp"

namespace vg::models {

// What an error is about.
struct VgerrorErrorsItems0Target {
  std::string Name;
  std::string Type;  // "field", "parameter" or "header"

  static constexpr auto Fields() {
    return std::tuple{Member("name", &VgerrorErrorsItems0Target::Name, Omit::kNever),
                      Member("type", &VgerrorErrorsItems0Target::Type, Omit::kNever)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const VgerrorErrorsItems0Target&) const = default;
};

// One error of the body.
class VgerrorErrorsItems0 : public util::ErrorDetail {
 public:
  std::string Code;
  std::string Message;
  std::string MoreInfo;
  std::optional<VgerrorErrorsItems0Target> Target;

  static constexpr auto Fields() {
    return std::tuple{Member("code", &VgerrorErrorsItems0::Code), Member("message", &VgerrorErrorsItems0::Message),
                      Member("more_info", &VgerrorErrorsItems0::MoreInfo),
                      Member("target", &VgerrorErrorsItems0::Target)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }

  // The lines "Error code: ...", "Error message: ...", "Error target name: ..., type: ..." and
  // "For more details, refer to: ...", each only when its member is set.
  std::string text() const override;
};

class Vgerror : public util::ErrorDetail {
 public:
  std::optional<std::vector<VgerrorErrorsItems0>> Errors;
  std::string Trace;  // the request's trace identifier

  static constexpr auto Fields() {
    return std::tuple{Member("errors", &Vgerror::Errors, Omit::kNever), Member("trace", &Vgerror::Trace)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }

  // Each entry's text and a line feed, then "Trace ID: <trace>" and a line feed.
  std::string text() const override;
};

}  // namespace vg::models
