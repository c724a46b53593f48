#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "kit/terminal/ui.hpp"
#include "kit/trace/printer.hpp"
#include "models/json_codec.hpp"
#include "util/json_writer.hpp"

namespace vg::plugin::utils {
namespace json_output_detail {

// A listing goes out in pieces of about this size rather than as one document in memory.
inline constexpr std::size_t kPieceSize = 64 * 1024;

inline void Send(util::JsonWriter& w, std::ostream& out) {
  out.write(w.str().data(), static_cast<std::streamsize>(w.str().size()));
  w.DiscardWritten();
}

inline void Finish(util::JsonWriter& w, std::ostream& out) {
  Send(w, out);
  out.flush();
  if (!out) kit::trace::Logger().Println({"Unable to write JSON response:\n", "write error"});
}

}  // namespace json_output_detail

// The result in its wire form, indented by four blanks, with no line feed after it. Writing
// failures go to the trace only; the command still succeeds.
template <class T>
void WriteJSON(const T& data, kit::terminal::UI& ui) {
  util::JsonWriter w(4);
  models::WriteValue(w, data);
  json_output_detail::Finish(w, ui.Writer());
}

// A list is written item by item and sent on in pieces, so that a long listing neither sits
// whole in memory nor is copied as it grows.
template <class T>
void WriteJSON(const std::vector<T>& data, kit::terminal::UI& ui) {
  util::JsonWriter w(4);
  auto& out = ui.Writer();
  w.BeginArray();
  for (const auto& item : data) {
    models::WriteValue(w, item);
    if (w.str().size() >= json_output_detail::kPieceSize) json_output_detail::Send(w, out);
  }
  w.EndArray();
  json_output_detail::Finish(w, out);
}

}  // namespace vg::plugin::utils
