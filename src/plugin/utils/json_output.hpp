#pragma once

#include "kit/terminal/ui.hpp"
#include "kit/trace/printer.hpp"
#include "models/json_codec.hpp"
#include "util/json_writer.hpp"

namespace vg::plugin::utils {

// The result in its wire form, indented by four blanks, with no line feed after it. Writing
// failures go to the trace only; the command still succeeds.
template <class T>
void WriteJSON(const T& data, kit::terminal::UI& ui) {
  util::JsonWriter w(4);
  models::WriteValue(w, data);
  auto& out = ui.Writer();
  out << w.str();
  out.flush();
  if (!out) kit::trace::Logger().Println({"Unable to write JSON response:\n", "write error"});
}

}  // namespace vg::plugin::utils
