// The schema's value rules. Nothing on the command path calls Validate: the service's answers
// are shown as they come. Every failed rule is collected under the member's dotted path and
// reported together in one error.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace re2 {
class RE2;
}

namespace vg::models {

// The registry of named string formats (date-time and the like).
class Formats {
 public:
  using Check = std::function<bool(std::string_view)>;
  void Add(std::string name, Check check);
  bool Contains(std::string_view name) const;
  // False for a name the registry does not hold.
  bool Validates(std::string_view name, std::string_view text) const;

 private:
  std::map<std::string, Check, std::less<>> checks_;
};

// The formats the records use: "date-time".
const Formats& DefaultFormats();

// A schema pattern, kept with its source text for the failure message.
class Pattern {
 public:
  explicit Pattern(std::string source);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  bool Matches(std::string_view text) const;
  const std::string& source() const { return source_; }

 private:
  std::string source_;
  std::unique_ptr<re2::RE2> re_;
};

// The link pattern of the schema (more_info, page hrefs).
const Pattern& LinkPattern();

// "validation failure list:" followed by one line per failed rule.
class CompositeValidationError : public util::ErrorDetail {
 public:
  explicit CompositeValidationError(std::vector<std::string> failures) : failures_(std::move(failures)) {}
  std::string text() const override;
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::vector<std::string> failures_;
};

class Validator {
 public:
  explicit Validator(const Formats& formats) : formats_(formats) {}

  void Required(std::string_view name);
  void Match(std::string_view name, std::string_view value, const Pattern& pattern);
  void Enum(std::string_view name, std::string_view value, std::initializer_list<std::string_view> allowed);
  void Minimum(std::string_view name, std::int64_t value, std::int64_t minimum);
  void Maximum(std::string_view name, std::int64_t value, std::int64_t maximum);
  void Format(std::string_view name, std::string_view format, std::string_view value);

  // The rules of a member record, under the member's name.
  template <class R>
  void Nested(std::string_view name, const R& record) {
    const std::size_t mark = Enter(name);
    record.Check(*this);
    prefix_.resize(mark);
  }
  template <class R>
  void Nested(std::string_view name, const std::optional<R>& record) {
    if (record) Nested(name, *record);
  }
  // Each entry under name.index.
  template <class R>
  void Each(std::string_view name, const std::vector<R>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) Nested(std::string(name) + "." + std::to_string(i), list[i]);
  }

  util::Error Result() const;

 private:
  std::size_t Enter(std::string_view name);
  void Fail(std::string_view name, std::string_view rule);

  const Formats& formats_;
  std::string prefix_;
  std::vector<std::string> failures_;
};

template <class R>
util::Error ValidateRecord(const R& record, const Formats& formats) {
  Validator v(formats);
  record.Check(v);
  return v.Result();
}

}  // namespace vg::models
