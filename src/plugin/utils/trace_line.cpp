/*
 * Takes a line of text and returns without reading it.
 */
#include "plugin/utils/trace_line.hpp"

namespace vg::plugin::utils {

void TraceLine(const std::string&) {}

}  // namespace vg::plugin::utils
