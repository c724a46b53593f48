/*
 * Parses templates with {{...}} actions into a tree of nodes and runs that tree over a
 * TemplateValue. Builder works in two passes: Lex cuts the text into literal and action items,
 * then ParseList and ParseControl, calling each other, consume the items through the shared pos_
 * and nest the bodies of if, with and range. Executor walks the finished tree, hands each piece of
 * output to the write callback and passes the current value, dot, down as a parameter. Syntax
 * errors therefore surface before anything is written, whereas a missing field shows only during
 * execution.
 */
#include "cli/template.hpp"

#include <cstdint>
#include <memory>
#include <vector>

#include "util/format.hpp"
#include "util/utf8.hpp"

namespace vg::cli {

// A node of the parsed tree. Text nodes use only `text`; actions add `pipe`; if, with and range
// also keep their body in `list` and the other branch in `else_list`.
struct Template::Node {
  enum class Kind { Root, Text, Action, If, With, Range };

  // One word of an action: a member path (.A.B, or . when empty), a string literal, or a name.
  struct Token {
    enum class Kind { Field, String, Ident };
    Kind kind = Kind::Field;
    std::vector<std::string> path;
    std::string text;  // the literal's value, the name, or the field as written
  };

  Kind kind = Kind::Root;
  std::string text;  // a text node's text; for the others the action as written, for messages
  // The line on which the text or action starts; execution errors report it.
  int line = 0;
  std::vector<Token> pipe;
  std::vector<Node> list, else_list;
};

namespace {

using Node = Template::Node;
using Token = Node::Token;

// Vertical tab and form feed are not in the set, so Tokenize rejects them between the words of an
// action.
constexpr std::string_view kBlanks = " \t\r\n";

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

std::string_view TrimLeft(std::string_view s) {
  auto first = s.find_first_not_of(kBlanks);
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

std::string_view TrimRight(std::string_view s) {
  auto last = s.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

int CountLines(std::string_view s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

// A piece of the template: literal text, or the inside of one action.
struct Item {
  bool action = false;
  std::string text;
  int line = 1;
};

// Turns template text into nodes. items_ only grows and pos_ only advances, so a Builder serves a
// single Build.
class Builder {
 public:
  // Both arguments are borrowed and must stay alive until Build has returned.
  Builder(const std::string& name, std::string_view text) : name_(name), text_(text) {}

  util::Result<std::vector<Node>> Build() {
    if (auto err = Lex()) return err;
    std::vector<Node> out;
    Stop stop;
    if (auto err = ParseList(out, stop)) return err;
    // An end or else that reaches this level has no open control to belong to.
    if (stop.kind != StopKind::Eof)
      return Fail(stop.line, stop.kind == StopKind::End ? "unexpected {{end}}" : "unexpected {{else}}");
    return out;
  }

 private:
  enum class StopKind { Eof, End, Else };
  // How a list ended. ParseList only reports this and its caller judges it, because an end is
  // right inside a control and wrong at the top level.
  struct Stop {
    StopKind kind = StopKind::Eof;
    std::vector<Token> rest;  // what follows "else"
    int line = 0;
  };

  // The text comes out like "template: help:3: unclosed action".
  util::Error Fail(int line, const std::string& message) const {
    return util::Error::Make<TemplateError>(name_, "template: " + name_ + ":" + std::to_string(line) + ": " + message);
  }

  // Splits the text into literal pieces and action insides, applying the trim markers and
  // dropping comments.
  util::Error Lex() {
    size_t pos = 0;
    int line = 1;
    bool trim_next = false;
    while (pos < text_.size()) {
      size_t open = text_.find("{{", pos);
      std::string_view chunk = text_.substr(pos, open == std::string_view::npos ? std::string_view::npos : open - pos);
      // A trailing trim marker on the previous action strips the blanks at the start of this
      // chunk.
      if (trim_next) chunk = TrimLeft(chunk);
      if (open == std::string_view::npos) {
        items_.push_back({false, std::string(chunk), line});
        break;
      }
      size_t inner = open + 2;
      // The hyphen is a trim marker only when a blank follows it; both characters are then
      // skipped.
      if (inner + 1 < text_.size() && text_[inner] == '-' && IsBlank(text_[inner + 1])) {
        chunk = TrimRight(chunk);
        inner += 2;
      }
      items_.push_back({false, std::string(chunk), line});
      // Counts the untrimmed text, so newlines removed by a trim marker still advance the line
      // number.
      line += CountLines(text_.substr(pos, open - pos));

      size_t close = FindClose(inner);
      if (close == std::string_view::npos) return Fail(line, "unclosed action");
      size_t end = close;
      // The distance test keeps the two markers from sharing a blank. In "{{- -}}" inner is 4 and
      // close is 5; without the test end would become 3, in front of inner, and the length below
      // would wrap around.
      trim_next = close >= inner + 2 && text_[close - 1] == '-' && IsBlank(text_[close - 2]);
      if (trim_next) end = close - 2;
      std::string_view inside = text_.substr(inner, end - inner);
      std::string_view bare = TrimLeft(TrimRight(inside));
      if (bare.starts_with("/*")) {
        if (!bare.ends_with("*/") || bare.size() < 4) return Fail(line, "unclosed comment");
      } else {
        items_.push_back({true, std::string(inside), line});
      }
      // Added only after the item is stored, so an action spanning several lines is reported at
      // its first line.
      line += CountLines(text_.substr(open, close + 2 - open));
      pos = close + 2;
    }
    return {};
  }

  // The position of the "}}" that closes the action starting at `pos`; quoted "}}" do not count.
  size_t FindClose(size_t pos) const {
    char quote = 0;
    for (size_t i = pos; i < text_.size(); ++i) {
      char c = text_[i];
      if (quote) {
        // A backslash hides the next character in double quotes only; backquoted text has no
        // escapes, so a backslash there is ordinary.
        if (c == '\\' && quote == '"') {
          ++i;
        } else if (c == quote) {
          quote = 0;
        }
      } else if (c == '"' || c == '`') {
        quote = c;
      } else if (text_.compare(i, 2, "}}") == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // Cuts the inside of an action into tokens. `line` is used for error messages only.
  util::Result<std::vector<Token>> Tokenize(std::string_view s, int line) const {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (IsBlank(c)) {
        ++i;
        continue;
      }
      Token token;
      size_t start = i;
      if (c == '.') {
        token.kind = Token::Kind::Field;
        ++i;
        // Each round reads one name and, if a dot follows, goes on to the next: ".A.B" gives the
        // path A, B.
        while (true) {
          size_t name_start = i;
          while (i < s.size() && IsIdentChar(s[i])) ++i;
          if (i == name_start) {
            // A dot without a name is valid only as a lone "." for the current value. ".A." fails
            // because the path is no longer empty, and ".5" fails because a non-blank follows.
            if (!token.path.empty() || (i < s.size() && !IsBlank(s[i])))
              return Fail(line, "bad character in field " + std::string(s.substr(start, i + 1 - start)));
            break;
          }
          token.path.emplace_back(s.substr(name_start, i - name_start));
          if (i >= s.size() || s[i] != '.') break;
          ++i;
        }
        token.text = std::string(s.substr(start, i - start));
      } else if (c == '"' || c == '`') {
        token.kind = Token::Kind::String;
        auto text = c == '"' ? Unquote(s, i, line) : RawString(s, i, line);
        if (!text) return text.error();
        token.text = std::move(*text);
      } else if (IsIdentStart(c)) {
        token.kind = Token::Kind::Ident;
        while (i < s.size() && IsIdentChar(s[i])) ++i;
        token.text = std::string(s.substr(start, i - start));
      } else {
        return Fail(line, "unexpected " + util::Quote(std::string(1, c)) + " in command");
      }
      tokens.push_back(std::move(token));
    }
    return tokens;
  }

  // Takes everything up to the next backquote as it stands, newlines included, and moves `i` past
  // it.
  util::Result<std::string> RawString(std::string_view s, size_t& i, int line) const {
    size_t close = s.find('`', i + 1);
    if (close == std::string_view::npos) return Fail(line, "unterminated raw quoted string");
    std::string text(s.substr(i + 1, close - i - 1));
    i = close + 1;
    return text;
  }

  // A double-quoted literal with its escapes resolved; `i` moves past the closing quote.
  util::Result<std::string> Unquote(std::string_view s, size_t& i, int line) const {
    std::string out;
    ++i;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash at the very end leaves the loop and is reported as an unterminated string
      // below.
      if (i >= s.size()) break;
      char e = s[i++];
      static constexpr std::string_view kFrom = "abfnrtv\\'\"";
      static constexpr std::string_view kTo = "\a\b\f\n\r\t\v\\'\"";
      // The two texts run in parallel: the position of the escape letter in kFrom selects the
      // character in kTo.
      if (auto k = kFrom.find(e); k != std::string_view::npos) {
        out += kTo[k];
        continue;
      }
      int digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : (e >= '0' && e <= '7') ? 3 : 0;
      int base = (e >= '0' && e <= '7') ? 8 : 16;
      // The first octal digit was already consumed as the escape letter, so it is handed back. For
      // "\101" the loop then reads all three digits: 1, 8, 65, which is "A".
      if (base == 8) --i;
      if (digits == 0 || i + static_cast<size_t>(digits) > s.size())
        return Fail(line, "invalid syntax in quoted string");
      uint32_t value = 0;
      for (int d = 0; d < digits; ++d) {
        char h = s[i++];
        int v = (h >= '0' && h <= '9')   ? h - '0'
                : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                         : 99;
        if (v >= base) return Fail(line, "invalid syntax in quoted string");
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(v);
      }
      if (e == 'u' || e == 'U') {
        util::AppendUtf8(out, value);
      } else if (value > 0xFF) {
        return Fail(line, "invalid syntax in quoted string");
      } else {
        out += static_cast<char>(value);
      }
    }
    if (i >= s.size()) return Fail(line, "unterminated quoted string");
    ++i;
    return out;
  }

  // Checks what can be known without data: a pipe is either one field or string, or "join"
  // followed by operands. The number of operands is left to Eval. Executor relies on this check,
  // since it reads pipe[0] untested and takes a leading name to be join.
  util::Error CheckPipe(const std::vector<Token>& pipe, int line) const {
    if (pipe.empty()) return Fail(line, "missing value for command");
    if (pipe[0].kind == Token::Kind::Ident) {
      if (pipe[0].text != "join") return Fail(line, "function " + util::Quote(pipe[0].text) + " not defined");
      for (size_t i = 1; i < pipe.size(); ++i) {
        if (pipe[i].kind == Token::Kind::Ident)
          return Fail(line, "function " + util::Quote(pipe[i].text) + " not defined");
      }
    } else if (pipe.size() > 1) {
      return Fail(line, "can't give argument to non-function " + pipe[0].text);
    }
    return {};
  }

  // Appends nodes to `out` until an end, an else or the last item, and says in `stop` which it
  // was. The end or else item is consumed, so the caller goes on right behind it.
  util::Error ParseList(std::vector<Node>& out, Stop& stop) {
    while (pos_ < items_.size()) {
      // The reference stays valid through nested parsing because items_ no longer changes after
      // Lex.
      const Item& item = items_[pos_++];
      if (!item.action) {
        if (!item.text.empty()) out.push_back({Node::Kind::Text, item.text, item.line, {}, {}, {}});
        continue;
      }
      auto tokens = Tokenize(item.text, item.line);
      if (!tokens) return tokens.error();
      if (tokens->empty()) return Fail(item.line, "missing value for command");
      const Token& first = tokens->front();
      std::vector<Token> rest(tokens->begin() + 1, tokens->end());
      if (first.kind == Token::Kind::Ident) {
        if (first.text == "end" || first.text == "else") {
          if (first.text == "end" && !rest.empty()) return Fail(item.line, "unexpected " + rest[0].text + " in end");
          // Words after "else" are passed on unchecked; ParseControl decides whether they form a
          // chain.
          stop = {first.text == "end" ? StopKind::End : StopKind::Else, std::move(rest), item.line};
          return {};
        }
        if (auto kind = ControlKind(first.text)) {
          Node node{*kind, std::string(TrimLeft(TrimRight(item.text))), item.line, {}, {}, {}};
          // Consumes the items through the matching end, so this loop resumes after the whole
          // control.
          if (auto err = ParseControl(node, std::move(rest))) return err;
          out.push_back(std::move(node));
          continue;
        }
      }
      if (auto err = CheckPipe(*tokens, item.line)) return err;
      out.push_back(
          {Node::Kind::Action, std::string(TrimLeft(TrimRight(item.text))), item.line, std::move(*tokens), {}, {}});
    }
    stop = {StopKind::Eof, {}, items_.empty() ? 1 : items_.back().line};
    return {};
  }

  static std::optional<Node::Kind> ControlKind(const std::string& word) {
    if (word == "if") return Node::Kind::If;
    if (word == "with") return Node::Kind::With;
    if (word == "range") return Node::Kind::Range;
    return std::nullopt;
  }

  // The body of if/with/range up to its end, with an optional else branch.
  util::Error ParseControl(Node& node, std::vector<Token> pipe) {
    if (auto err = CheckPipe(pipe, node.line)) return err;
    node.pipe = std::move(pipe);
    Stop stop;
    if (auto err = ParseList(node.list, stop)) return err;
    if (stop.kind == StopKind::Eof) return Fail(stop.line, "unexpected EOF");
    if (stop.kind == StopKind::End) return {};
    if (!stop.rest.empty()) {
      // "else if" and "else with" chain a second control that shares the final end.
      auto kind = stop.rest[0].kind == Token::Kind::Ident ? ControlKind(stop.rest[0].text) : std::nullopt;
      if (!kind || *kind == Node::Kind::Range) return Fail(stop.line, "unexpected " + stop.rest[0].text + " in else");
      Node chained{*kind, "else " + stop.rest[0].text, stop.line, {}, {}, {}};
      // The nested call consumes the shared end, so this level must return without looking for
      // another. "{{if .A}}x{{else if .B}}y{{end}}" becomes an if node whose else_list holds the
      // second if.
      if (auto err = ParseControl(chained, std::vector<Token>(stop.rest.begin() + 1, stop.rest.end()))) return err;
      node.else_list.push_back(std::move(chained));
      return {};
    }
    // A plain else: its list must stop at an end, and a second else is an error.
    Stop else_stop;
    if (auto err = ParseList(node.else_list, else_stop)) return err;
    if (else_stop.kind == StopKind::Eof) return Fail(else_stop.line, "unexpected EOF");
    if (else_stop.kind == StopKind::Else) return Fail(else_stop.line, "expected end; found {{else}}");
    return {};
  }

  const std::string& name_;
  std::string_view text_;
  std::vector<Item> items_;
  size_t pos_ = 0;
};

// The value of a pipeline: a value inside the data, used where it is rather than copied (help
// data holds every command and flag), or a value the pipeline made.
class Evaluated {
 public:
  static Evaluated Inside(const TemplateValue& value) { return Evaluated(nullptr, &value); }
  static Evaluated Made(TemplateValue value) {
    // The value lives on the heap under shared ownership, so value_ stays correct when an
    // Evaluated is copied or moved.
    auto made = std::make_shared<const TemplateValue>(std::move(value));
    const TemplateValue* at = made.get();
    return Evaluated(std::move(made), at);
  }
  const TemplateValue& operator*() const { return *value_; }
  const TemplateValue* operator->() const { return value_; }

 private:
  Evaluated(std::shared_ptr<const TemplateValue> made, const TemplateValue* value)
      : made_(std::move(made)), value_(value) {}

  std::shared_ptr<const TemplateValue> made_;
  const TemplateValue* value_;
};

// Runs a node list against the data. It borrows the name and the callback, and changes no state of
// its own while walking.
class Executor {
 public:
  Executor(const std::string& name, const std::function<void(std::string_view)>& write) : name_(name), write_(write) {}

  // Stops at the first failing node; what earlier nodes wrote is not taken back.
  util::Error Run(const std::vector<Node>& list, const TemplateValue& dot) const {
    for (const auto& node : list) {
      if (auto err = RunNode(node, dot)) return err;
    }
    return {};
  }

 private:
  util::Error RunNode(const Node& node, const TemplateValue& dot) const {
    if (node.kind == Node::Kind::Text) {
      write_(node.text);
      return {};
    }
    auto evaluated = Eval(node, dot);
    if (!evaluated) return evaluated.error();
    // Points into `evaluated`, which must stay alive while the branches below run with this value
    // as their dot.
    const TemplateValue* value = &**evaluated;
    switch (node.kind) {
      case Node::Kind::Action: write_(value->Print()); return {};
      case Node::Kind::If: return Run(value->Truth() ? node.list : node.else_list, dot);
      // Only the main branch of with sees the value as its dot; its else branch keeps the outer
      // one, as both branches of if do.
      case Node::Kind::With: return value->Truth() ? Run(node.list, *value) : Run(node.else_list, dot);
      case Node::Kind::Range:
        // Tested before the list check, so a value that is not true takes the else branch without
        // an error even when it is no list.
        if (!value->Truth()) return Run(node.else_list, dot);
        if (!value->IsList()) return Fail(node, node.text, "range can't iterate over " + value->Print());
        for (const auto& item : value->Items()) {
          if (auto err = Run(node.list, item)) return err;
        }
        return {};
      default: return {};
    }
  }

  // Names the place as well as the line, for example: template: help:2: executing "help" at
  // <.Foo>: can't evaluate field Foo in type cli.App.
  util::Error Fail(const Node& node, const std::string& at, const std::string& message) const {
    return util::Error::Make<TemplateError>(name_, "template: " + name_ + ":" + std::to_string(node.line) +
                                                       ": executing " + util::Quote(name_) + " at <" + at +
                                                       ">: " + message);
  }

  util::Result<Evaluated> Eval(const Node& node, const TemplateValue& dot) const {
    const auto& pipe = node.pipe;
    // Anything but a name is a single operand, as CheckPipe has established.
    if (pipe[0].kind != Token::Kind::Ident) return Operand(node, pipe[0], dot);
    // join LIST SEPARATOR
    if (pipe.size() != 3)
      return Fail(node, "join", "wrong number of args for join: want 2 got " + std::to_string(pipe.size() - 1));
    auto list_arg = Operand(node, pipe[1], dot);
    if (!list_arg) return list_arg.error();
    auto sep_arg = Operand(node, pipe[2], dot);
    if (!sep_arg) return sep_arg.error();
    const TemplateValue* list = &**list_arg;
    const TemplateValue* sep = &**sep_arg;
    if (!list->IsList())
      return Fail(node, "join", "wrong type for value; expected list of texts; got " + list->TypeName());
    if (!sep->IsText()) return Fail(node, "join", "wrong type for value; expected string; got " + sep->TypeName());
    std::string joined;
    for (size_t i = 0; i < list->Items().size(); ++i) {
      const auto& item = list->Items()[i];
      if (!item.IsText())
        return Fail(node, "join", "wrong type for value; expected list of texts; got " + item.TypeName());
      // The separator goes before each item except the first: "a" and "b" with ", " give "a, b".
      // An empty list gives an empty text.
      joined += (i ? sep->Text() : "") + item.Text();
    }
    return Evaluated::Made(TemplateValue(joined));
  }

  // A string literal becomes a new value; a field is followed from dot one name at a time. The
  // lone "." has an empty path, so it yields dot itself. The field result points into the data and
  // does not extend its lifetime.
  util::Result<Evaluated> Operand(const Node& node, const Token& token, const TemplateValue& dot) const {
    if (token.kind == Token::Kind::String) return Evaluated::Made(TemplateValue(token.text));
    const TemplateValue* current = &dot;
    for (const auto& name : token.path) {
      // Member is asked only on records; another kind of value fails with the same message as a
      // missing member.
      const TemplateValue* member = current->IsRecord() ? current->Member(name) : nullptr;
      if (!member) return Fail(node, token.text, "can't evaluate field " + name + " in type " + current->TypeName());
      current = member;
    }
    return Evaluated::Inside(*current);
  }

  const std::string& name_;
  const std::function<void(std::string_view)>& write_;
};

}  // namespace

// A one-line form with name and message kept apart, printed by PrintHelp for debugging.
std::string TemplateError::Describe() const {
  return "cli.TemplateError{Name:" + util::Quote(name_) + ", Message:" + util::Quote(message_) + "}";
}

util::Result<Template> Template::Parse(std::string name, std::string_view text) {
  // The Builder refers to `name`, so the name may be moved into the template only after Build is
  // done.
  auto nodes = Builder(name, text).Build();
  if (!nodes) return nodes.error();
  Template t;
  t.name_ = std::move(name);
  auto root = std::make_shared<Node>();
  root->list = std::move(*nodes);
  t.root_ = std::move(root);
  return t;
}

util::Error Template::Execute(const std::function<void(std::string_view)>& write, const TemplateValue& dot) const {
  // A template without a root writes nothing and succeeds.
  if (!root_) return {};
  return Executor(name_, write).Run(root_->list, dot);
}

}  // namespace vg::cli
