// The two messages of an HTTP exchange as the transport sends and receives them.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "kit/rest/context.hpp"
#include "kit/rest/header.hpp"
#include "kit/rest/redirect.hpp"
#include "util/result.hpp"
#include "util/url.hpp"

namespace vg::kit::rest {

// A request body: nothing, bytes of known length, or a stream of unknown length that is
// read while the request is sent (and so consumed by the first send).
class Body {
 public:
  Body() = default;
  static Body Bytes(std::string data);
  static Body Stream(std::shared_ptr<std::istream> stream);

  bool empty() const { return !stream_ && known_length_ && data_.empty(); }
  // -1 for a stream: the request then goes out in chunks.
  std::int64_t Length() const { return known_length_ ? static_cast<std::int64_t>(data_.size()) : -1; }
  // Reads a stream body into memory so that it can be looked at and still be sent; the
  // length stays unknown, so the wire form does not change. Bytes are already in memory.
  util::Error Buffer();
  // The bytes once in memory (after Buffer for a stream).
  const std::string& Data() const { return data_; }
  // The stream still to be read, or null.
  std::istream* Source() const { return stream_.get(); }
  // Whether the body can be sent once more (for a redirect that keeps it).
  bool Replayable() const { return !stream_; }

 private:
  std::string data_;
  std::shared_ptr<std::istream> stream_;
  bool known_length_ = true;
};

struct HttpRequest {
  std::string Method = "GET";
  util::URL URL;
  rest::Header Header;
  rest::Body Body;
  // Deadline and cancellation of the exchange.
  Context Ctx;
  // Where redirects may take it.
  RedirectScope Redirects = RedirectScope::kAnyOrigin;
};

struct HttpResponse {
  int StatusCode = 0;
  // The reason phrase exactly as the server sent it ("OK" in HTTP/1.1 200 OK), possibly "".
  std::string Reason;
  std::string Proto = "HTTP/1.1";
  int ProtoMajor = 1;
  int ProtoMinor = 1;
  // Every field as received, framing fields (Content-Length, Transfer-Encoding) included.
  rest::Header Header;
  std::string Body;
  // The declared Content-Length, or -1 when the server sent none or sent the body in chunks.
  std::int64_t ContentLength = -1;
  bool Chunked = false;
  // The server closes the connection after this response.
  bool Close = false;
  // The answer came, through redirects, from another origin than the request was sent to: what
  // it says about the request's credentials is not that origin's word.
  bool OtherOrigin = false;

  // "200 OK": the code and the reason text (the standard text when the server sent none).
  std::string Status() const;
};

// Everything left in a stream; an error when reading fails (not at its end).
util::Result<std::string> ReadAll(std::istream& in);

// The standard reason phrase of a status code ("Not Found"), or "" for an unknown code.
std::string StatusText(int code);

}  // namespace vg::kit::rest
