// Header fields of an HTTP message: a multi-map whose keys are kept in canonical MIME form
// (content-type -> Content-Type), so that every spelling of a name addresses one field.
// Fields iterate sorted by name; the values of one field keep their order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vg::kit::rest {

// The canonical form of a header name: the first letter and every letter after a hyphen in
// upper case, all others in lower case. A name with a byte that is not allowed in a header
// name (a blank, for example) is returned unchanged.
std::string CanonicalHeaderKey(std::string_view key);

// A field value without the blanks and line ends around it.
std::string TrimFieldValue(std::string_view value);

// Whether `text` is a non-empty HTTP token (the syntax of header names and methods).
bool IsToken(std::string_view text);

class Header {
 public:
  using Fields = std::map<std::string, std::vector<std::string>>;

  // Appends a value to the field.
  void Add(std::string_view key, std::string value);
  // Replaces every value of the field by one value.
  void Set(std::string_view key, std::string value);
  // The first value of the field, or "" when it has none.
  std::string Get(std::string_view key) const;
  // Every value of the field in order (empty when the field is missing).
  const std::vector<std::string>& Values(std::string_view key) const;
  bool Has(std::string_view key) const;
  void Del(std::string_view key);

  bool empty() const { return fields_.empty(); }
  Fields::const_iterator begin() const { return fields_.begin(); }
  Fields::const_iterator end() const { return fields_.end(); }

  bool operator==(const Header&) const = default;

 private:
  Fields fields_;
};

}  // namespace vg::kit::rest
