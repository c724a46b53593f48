/*
 * Collects broken value rules instead of stopping at the first. ValidateRecord passes a Validator
 * to the record's Check, whose rule calls reach Fail only when a rule is broken. Nested records
 * and list entries extend the shared prefix_ while their own Check runs, which gives each failure
 * its dotted path. Result turns the list into one error at the end.
 */
#include "models/validation.hpp"

#include <re2/re2.h>

#include "models/date_time.hpp"

namespace vg::models {

// Adding a name again replaces its earlier check.
void Formats::Add(std::string name, Check check) { checks_[std::move(name)] = std::move(check); }

bool Formats::Contains(std::string_view name) const { return checks_.find(name) != checks_.end(); }

bool Formats::Validates(std::string_view name, std::string_view text) const {
  const auto it = checks_.find(name);
  return it != checks_.end() && it->second(text);
}

const Formats& DefaultFormats() {
  static const Formats formats = [] {
    Formats f;
    f.Add("date-time", IsDateTime);
    return f;
  }();
  return formats;
}

// source_ is declared before re_, so it is already filled when RE2 compiles it; the parameter has
// been moved from by then.
Pattern::Pattern(std::string source) : source_(std::move(source)), re_(std::make_unique<re2::RE2>(source_)) {}
// Defined here because the header only declares RE2, and unique_ptr needs the complete type to
// delete it.
Pattern::~Pattern() = default;

bool Pattern::Matches(std::string_view text) const {
  // A source that did not compile matches nothing. PartialMatch accepts a hit anywhere, so a
  // pattern needs its own ^ and $ to cover the whole text.
  return re_->ok() && re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

const Pattern& LinkPattern() {
  static const Pattern pattern(R"(^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$)");
  return pattern;
}

std::string CompositeValidationError::text() const {
  std::string out = "validation failure list:";
  for (const auto& failure : failures_) {
    out += '\n';
    out += failure;
  }
  return out;
}

// Returns the old length, to which Nested cuts the prefix back. With "errors.0." and the name
// "target" it returns 9 and leaves "errors.0.target.".
std::size_t Validator::Enter(std::string_view name) {
  const std::size_t mark = prefix_.size();
  prefix_.append(name);
  prefix_ += '.';
  return mark;
}

void Validator::Fail(std::string_view name, std::string_view rule) {
  std::string line = prefix_;
  line.append(name);
  line += " in body ";
  line.append(rule);
  failures_.push_back(std::move(line));
}

void Validator::Required(std::string_view name) { Fail(name, "is required"); }

void Validator::Match(std::string_view name, std::string_view value, const Pattern& pattern) {
  if (!pattern.Matches(value)) Fail(name, "should match '" + pattern.source() + "'");
}

void Validator::Enum(std::string_view name, std::string_view value, std::initializer_list<std::string_view> allowed) {
  std::string list;
  for (const auto& a : allowed) {
    if (a == value) return;
    if (!list.empty()) list += ' ';
    list.append(a);
  }
  Fail(name, "should be one of [" + list + "]");
}

void Validator::Minimum(std::string_view name, std::int64_t value, std::int64_t minimum) {
  if (value < minimum) Fail(name, "should be greater than or equal to " + std::to_string(minimum));
}

void Validator::Maximum(std::string_view name, std::int64_t value, std::int64_t maximum) {
  if (value > maximum) Fail(name, "should be less than or equal to " + std::to_string(maximum));
}

void Validator::Format(std::string_view name, std::string_view format, std::string_view value) {
  // Asked first because Validates is false for an unknown name too, and the two cases have
  // different messages.
  if (!formats_.Contains(format)) {
    Fail(name, "has the unknown format " + std::string(format));
  } else if (!formats_.Validates(format, value)) {
    Fail(name, "must be of type " + std::string(format) + ": \"" + std::string(value) + "\"");
  }
}

util::Error Validator::Result() const {
  if (failures_.empty()) return {};
  return util::Error::Make<CompositeValidationError>(failures_);
}

}  // namespace vg::models
