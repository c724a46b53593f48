// A small text-template engine for help pages. Actions between {{ and }}:
//   {{.}} {{.A.B}}            insert the current value or a member of it
//   {{"text"}} {{`raw`}}      insert a string literal (with \t, \n, \" ... escapes)
//   {{join .List ", "}}       insert a list of texts joined by a separator
//   {{if P}} {{with P}} {{range P}} ... {{else}} ... {{end}}, with {{else if P}} / {{else with P}}
//   {{/* comment */}}, and {{- / -}} to trim the blanks before / after an action.
// with and range change the current value; empty texts and lists and nothing count as false.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/template_value.hpp"
#include "util/result.hpp"

namespace vg::cli {

// A template that does not parse, or a value it cannot render.
class TemplateError : public util::ErrorDetail {
 public:
  TemplateError(std::string name, std::string message) : name_(std::move(name)), message_(std::move(message)) {}
  std::string text() const override { return message_; }
  const std::string& Name() const { return name_; }
  // The error written with its type and members: cli.TemplateError{Name:"help", Message:"..."}.
  std::string Describe() const;

 private:
  std::string name_;
  std::string message_;
};

class Template {
 public:
  struct Node;

  static util::Result<Template> Parse(std::string name, std::string_view text);

  // Renders with `dot` as the current value, handing the output to `write` piece by piece. An
  // error stops the output where it happened.
  util::Error Execute(const std::function<void(std::string_view)>& write, const TemplateValue& dot) const;

 private:
  std::string name_;
  std::shared_ptr<const Node> root_;
};

}  // namespace vg::cli
