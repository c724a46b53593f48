#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include "kit/terminal/ui.hpp"
#include "kit/trace/printer.hpp"
#include "models/json_codec.hpp"
#include "plugin/utils/fail.hpp"
#include "util/block_stream.hpp"
#include "util/json_writer.hpp"

namespace vg::plugin::utils {
namespace json_output_detail {

// A listing goes out in pieces of about this size rather than as one document in memory.
inline constexpr std::size_t kPieceSize = 64 * 1024;

inline void Send(util::JsonWriter& w, std::ostream& out) {
  out.write(w.str().data(), static_cast<std::streamsize>(w.str().size()));
  w.DiscardWritten();
}

}  // namespace json_output_detail

// Flushes JSON output written to `out`. A writing failure is noted in the trace; the run reports
// it when it ends (status 1).
inline void FlushJSON(std::ostream& out) {
  out.flush();
  if (!out) kit::trace::Logger().Println({"Unable to write JSON response:\n", "write error"});
}

// The result in its wire form, indented by four blanks, with no line feed after it. A writing
// failure is reported when the run ends.
template <class T>
void WriteJSON(const T& data, kit::terminal::UI& ui) {
  util::JsonWriter w(4);
  models::WriteValue(w, data);
  json_output_detail::Send(w, ui.Writer());
  FlushJSON(ui.Writer());
}

// A list in its wire form, written item by item into `out` (not flushed) and sent on in
// pieces, so that a long listing is neither held whole in a second copy nor copied as it grows.
class JsonList {
 public:
  explicit JsonList(std::ostream& out) : out_(&out), w_(4) { w_.BeginArray(); }

  template <class T>
  void Add(const T& item) {
    models::WriteValue(w_, item);
    if (w_.str().size() >= json_output_detail::kPieceSize) json_output_detail::Send(w_, *out_);
  }
  // Closes the list and sends the rest.
  void End() {
    w_.EndArray();
    json_output_detail::Send(w_, *out_);
  }

 private:
  std::ostream* out_;
  util::JsonWriter w_;
};

// What a listing does with each page's records (RenderPages' `take`): adds each to `list` in JSON
// mode, else hands it to `render`.
template <class Render>
auto TakeRecords(std::optional<JsonList>& list, Render render) {
  return [&list, render](const auto& page) {
    for (const auto& item : page) {
      if (list) {
        list->Add(item);
      } else {
        render(item);
      }
    }
  };
}

// A listing's output, held until its last page was in, sent on. Output set aside that cannot be
// read back fails the command.
inline util::Error SendHeld(const util::BlockStream& held, kit::terminal::UI& ui) {
  if (auto err = held.WriteTo(ui.Writer())) return FailGotError(err, ui);
  return {};
}

// A listing's JSON list, held in `held` until its last page was in, closed and sent on.
inline util::Error SendJSONList(JsonList& list, const util::BlockStream& held, kit::terminal::UI& ui) {
  list.End();
  if (held.error()) return FailGotError(held.error(), ui);
  if (auto err = SendHeld(held, ui)) return err;
  FlushJSON(ui.Writer());
  return {};
}

template <class T>
void WriteJSON(const std::vector<T>& data, kit::terminal::UI& ui) {
  JsonList list(ui.Writer());
  for (const auto& item : data) list.Add(item);
  list.End();
  FlushJSON(ui.Writer());
}

}  // namespace vg::plugin::utils
