/*
 * Turns strings, numbers and whole parsed documents into JSON text, appended to one growing
 * string. Both the streaming writer and the quoting helper send text through the same escaping
 * loop. In the writer, anything that starts a key, value or container first passes through
 * BeforeValue, which alone decides on commas and line breaks from a stack of open levels and a
 * flag set by Key. WriteJson drives that writer over a document tree, with its own stack in place
 * of recursion.
 */
#include "util/json_writer.hpp"

#include <charconv>
#include <cmath>

#include "util/ascii_scan.hpp"
#include "util/hex.hpp"
#include "util/utf8.hpp"

namespace vg::util {
namespace {

// Writes the high byte, then the low: 0x2028 goes out as 0x20 and 0x28. Only 16 bits fit, so a
// larger code would lose its upper part.
void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  AppendHexByte(out, static_cast<unsigned char>(code >> 8));
  AppendHexByte(out, static_cast<unsigned char>(code));
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Most text needs no escape: copy the run of such bytes at once.
    const std::size_t run = PlainJsonRun(text.substr(i));
    out.append(text, i, run);
    i += run;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<':
        case '>':
        case '&': AppendUnicodeEscape(out, c); break;
        default:
          // JSON forbids raw control characters in strings, so those without a short form above
          // get the numeric one.
          if (c < 0x20) {
            AppendUnicodeEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(text, i);
    // Length 0 marks an invalid sequence. Skipping a single byte lets scanning resume at the next
    // one, so valid text right after a bad byte is kept.
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    // U+2028 and U+2029 (E2 80 A8/A9) break JavaScript string literals.
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
      // The last byte selects the character: 0xA8 adds 0 and gives U+2028, 0xA9 adds 1 and gives
      // U+2029.
      AppendUnicodeEscape(out, 0x2028 + (static_cast<unsigned char>(text[i + 2]) - 0xA8));
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  out += '"';
}

std::string JsonQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJsonString(out, text);
  return out;
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  const double abs = std::fabs(value);
  // Zero is excluded by name, since it is below 1e-6 yet must be written in fixed form.
  const bool exponent = abs != 0 && (abs < 1e-6 || abs >= 1e21);
  auto res =
      std::to_chars(buf, buf + sizeof buf, value, exponent ? std::chars_format::scientific : std::chars_format::fixed);
  // The buffer cannot run out: fixed form is used only below 1e21, so it has at most 21 integer
  // digits, and small values add only a few leading zeros.
  std::string s(buf, res.ptr);
  if (exponent) {
    // "1e-07" -> "1e-7", as the host's encoder writes it.
    const auto e = s.find('e');
    // Four characters from the "e" on means a two-digit exponent. "1e+21" has no leading zero
    // there and stays as it is.
    if (e != std::string::npos && s.size() - e == 4 && s[e + 2] == '0') s.erase(e + 2, 1);
  }
  return s;
}

void JsonWriter::NewLine() {
  if (indent_ == 0) return;
  out_ += '\n';
  out_.append(levels_.size() * static_cast<std::size_t>(indent_), ' ');
}

// For {"a":1,"b":2}, Key("b") places the comma and sets after_key_; the value 2 then only clears
// the flag, so nothing comes between colon and value.
void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  if (!levels_.back().empty) out_ += ',';
  levels_.back().empty = false;
  NewLine();
}

void JsonWriter::Open(char c) {
  BeforeValue();
  out_ += c;
  // Pushed only after BeforeValue, so the comma and indentation before the bracket belong to the
  // enclosing level.
  levels_.push_back(Level{});
}

// Needs a matching Open, as it reads the top level. Popping before NewLine puts the bracket at the
// parent's indentation.
void JsonWriter::Close(char c) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) NewLine();
  out_ += c;
}

JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}
JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}
JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}
JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  AppendJsonString(out_, name);
  out_ += indent_ ? ": " : ":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Uint(std::uint64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  BeforeValue();
  out_ += JsonNumber(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  BeforeValue();
  // Copied verbatim, so line breaks inside the fragment are not re-indented to the current depth.
  out_.append(json);
  return *this;
}

std::string WriteJson(const nlohmann::ordered_json& value, int indent) {
  using Json = nlohmann::ordered_json;
  JsonWriter w(indent);
  struct Frame {
    const Json* node;
    Json::const_iterator it;
  };
  std::vector<Frame> stack;

  auto scalar = [&w](const Json& v) {
    switch (v.type()) {
      case Json::value_t::null: w.Null(); break;
      case Json::value_t::boolean: w.Bool(v.get<bool>()); break;
      case Json::value_t::number_integer: w.Int(v.get<std::int64_t>()); break;
      case Json::value_t::number_unsigned: w.Uint(v.get<std::uint64_t>()); break;
      case Json::value_t::number_float: w.Double(v.get<double>()); break;
      case Json::value_t::string: w.String(v.get_ref<const std::string&>()); break;
      default: w.Null(); break;  // binary and discarded values have no JSON text
    }
  };
  auto enter = [&](const Json& v) {
    if (v.is_object()) {
      w.BeginObject();
      stack.push_back(Frame{&v, v.cbegin()});
    } else if (v.is_array()) {
      w.BeginArray();
      stack.push_back(Frame{&v, v.cbegin()});
    } else {
      scalar(v);
    }
  };

  // A scalar root is written here and leaves the stack empty, so the loop does not run.
  enter(value);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.it == top.node->cend()) {
      if (top.node->is_object()) {
        w.EndObject();
      } else {
        w.EndArray();
      }
      stack.pop_back();
      continue;
    }
    // The iterator moves on before the child is entered, so that the parent resumes at the next
    // element once the child's frame is popped.
    auto it = top.it++;
    if (top.node->is_object()) w.Key(it.key());
    enter(*it);  // may invalidate `top`; it is not used afterwards
  }
  return w.take();
}

}  // namespace vg::util
