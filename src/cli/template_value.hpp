// The values help templates render: nothing, a text, a list, or a record of named members.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg::cli {

class TemplateValue {
 public:
  using List = std::vector<TemplateValue>;
  using Members = std::vector<std::pair<std::string, TemplateValue>>;

  TemplateValue() = default;
  TemplateValue(std::string text);  // NOLINT: implicit by design
  TemplateValue(const char* text);  // NOLINT: implicit by design

  static TemplateValue MakeList(List items);
  static TemplateValue MakeTexts(const std::vector<std::string>& texts);
  // A record named `type` (shown in error messages). With `printed`, the record renders as that
  // text where it is inserted whole, as a flag renders as its display line.
  static TemplateValue MakeRecord(std::string type, Members members, std::optional<std::string> printed = {});

  bool IsNothing() const { return kind_ == Kind::Nothing; }
  bool IsText() const { return kind_ == Kind::Text; }
  bool IsList() const { return kind_ == Kind::List; }
  bool IsRecord() const { return kind_ == Kind::Record; }

  const std::string& Text() const { return text_; }
  const List& Items() const;
  const TemplateValue* Member(std::string_view name) const;
  // The name of the value's type as errors show it.
  std::string TypeName() const;

  // What if/with test: false for nothing, an empty text and an empty list; a record is true.
  bool Truth() const;
  // The inserted form: a text as is, a list as [a b], a record as its printed text or {a b}.
  std::string Print() const;

 private:
  enum class Kind { Nothing, Text, List, Record };
  Kind kind_ = Kind::Nothing;
  std::string text_;  // the text, a record's printed form, or a record's type name
  std::string type_;
  bool printed_ = false;
  // A value never changes once made, so copies share its items: help data holds every command
  // twice (all and visible ones) and templates pass lists around by value.
  struct Parts {
    List items;                      // list items, or record member values
    std::vector<std::string> names;  // record member names
  };
  std::shared_ptr<const Parts> parts_;
};

}  // namespace vg::cli
