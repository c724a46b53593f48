/*
 * Builds the values that templates render and answers lookups, truth tests and printing on them.
 * The factories fill a default value, which starts as nothing, and freeze its children in one
 * shared block. Lists and records use the same item storage, so printing walks both alike,
 * recursing into nested values.
 */
#include "cli/template_value.hpp"

namespace vg::cli {

TemplateValue::TemplateValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}

// The pointer must not be null, because a std::string is built from it.
TemplateValue::TemplateValue(const char* text) : TemplateValue(std::string(text)) {}

TemplateValue TemplateValue::MakeList(List items) {
  TemplateValue v;
  v.kind_ = Kind::List;
  v.parts_ = std::make_shared<const Parts>(Parts{std::move(items), {}});
  return v;
}

TemplateValue TemplateValue::MakeTexts(const std::vector<std::string>& texts) {
  return MakeList(List(texts.begin(), texts.end()));
}

TemplateValue TemplateValue::MakeRecord(std::string type, Members members, std::optional<std::string> printed) {
  TemplateValue v;
  v.kind_ = Kind::Record;
  v.type_ = std::move(type);
  Parts parts;
  parts.items.reserve(members.size());
  parts.names.reserve(members.size());
  for (auto& [name, value] : members) {
    // Names and values are pushed in step: Member relies on equal indexes to pair them.
    parts.names.push_back(std::move(name));
    parts.items.push_back(std::move(value));
  }
  v.parts_ = std::make_shared<const Parts>(std::move(parts));
  if (printed) {
    // The flag keeps an empty printed text distinct from none: the former renders as nothing, the
    // latter as {a b}.
    v.printed_ = true;
    v.text_ = std::move(*printed);
  }
  return v;
}

const TemplateValue::List& TemplateValue::Items() const {
  // Static, so the reference returned for a value without parts stays valid.
  static const List none;
  return parts_ ? parts_->items : none;
}

const TemplateValue* TemplateValue::Member(std::string_view name) const {
  if (!parts_) return nullptr;
  for (size_t i = 0; i < parts_->names.size(); ++i) {
    // With duplicate names the first wins. The pointer lasts only while some copy of this value
    // holds the parts.
    if (parts_->names[i] == name) return &parts_->items[i];
  }
  return nullptr;
}

std::string TemplateValue::TypeName() const {
  switch (kind_) {
    case Kind::Nothing: return "nil";
    case Kind::Text: return "string";
    case Kind::List: return "list";
    case Kind::Record: return type_;
  }
  return {};
}

bool TemplateValue::Truth() const {
  switch (kind_) {
    case Kind::Nothing: return false;
    case Kind::Text: return !text_.empty();
    case Kind::List: return !Items().empty();
    case Kind::Record: return true;
  }
  return false;
}

std::string TemplateValue::Print() const {
  switch (kind_) {
    case Kind::Nothing: return "<no value>";
    case Kind::Text: return text_;
    case Kind::List:
    case Kind::Record: {
      if (printed_) return text_;
      std::string out = kind_ == Kind::List ? "[" : "{";
      const auto& items = Items();
      for (size_t i = 0; i < items.size(); ++i) out += (i ? " " : "") + items[i].Print();
      return out + (kind_ == Kind::List ? "]" : "}");
    }
  }
  return {};
}

}  // namespace vg::cli
