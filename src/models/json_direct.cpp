/*
 * Decodes single strings, booleans, integers and times, the leaf values that the record and list
 * templates reach through DirectRead once it has ruled out null.
 */
#include "models/json_direct.hpp"

namespace vg::models {

bool DirectValue(DirectReader& r, std::string& out) { return r.String(out); }
bool DirectValue(DirectReader& r, bool& out) { return r.Bool(out); }
bool DirectValue(DirectReader& r, std::int64_t& out) { return r.Int(out); }

bool DirectValue(DirectReader& r, DateTime& out) {
  std::string scratch;
  std::string_view text;
  if (!r.Text(text, scratch)) return false;
  auto parsed = util::ParseServiceTime(text);
  // A time that does not parse fails the decode and leaves out as it was.
  if (!parsed) return false;
  out = *parsed;
  return true;
}

}  // namespace vg::models
