// HTTP messages rendered as text for the trace, every line ending in CR LF. What came from the
// exchange (fields, reason text, body) is shown by util::SafeText's rule, so that tracing never
// hands a peer's control sequences to the terminal; a body keeps its line feeds, tabs and CR LF.
#pragma once

#include <string>

#include "kit/rest/http_message.hpp"
#include "util/result.hpp"

namespace vg::kit::trace {

// The request as written by the caller: request line, Host, the framing line of a chunked
// body, the header fields sorted by name (one line per value), an empty line and, when
// `with_body`, the body. Fields the transport adds while sending are not shown. A stream
// body is read into memory so that it is still sent in full; failing to read it is the
// only error.
util::Result<std::string> DumpRequest(rest::HttpRequest& request, bool with_body);

// The response: status line with the server's reason text, the framing fields, the other
// header fields sorted by name, an empty line and, when `with_body`, the body (in chunks
// when the server sent it so).
std::string DumpResponse(const rest::HttpResponse& response, bool with_body);

}  // namespace vg::kit::trace
