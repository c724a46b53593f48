// The request builder: a Request collects by chained calls what one HTTP exchange needs and
// Build turns it into an HttpRequest. Build leaves the Request reusable, so the same Request
// can be sent twice (a body given as a value, text or bytes is encoded afresh each time; a
// stream is consumed by the first send).
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/rest/header.hpp"
#include "kit/rest/http_message.hpp"
#include "util/json_writer.hpp"
#include "util/result.hpp"
#include "util/url.hpp"

namespace vg::kit::rest {

using Bytes = std::vector<std::uint8_t>;

// A file part of a multipart body.
struct File {
  std::string Name;                       // the file name in the part header
  std::shared_ptr<std::istream> Content;  // read when the body is built
  std::string Type;                       // the part's content type; "" is application/octet-stream
};

// Produces the JSON text of a body value, or the encoder's error.
using JsonEncoder = std::function<util::Result<std::string>()>;

class Request {
 public:
  explicit Request(std::string url) : rawUrl_(std::move(url)) {}

  Request& Method(std::string method);
  // Header fields; the key is stored in canonical form.
  Request& Add(std::string_view key, std::string value);
  Request& Set(std::string_view key, std::string value);
  // A query parameter merged into the URL (key stored unchanged).
  Request& Query(std::string key, std::string value);
  // A form field.
  Request& Field(std::string key, std::string value);
  // A file part under the field `name`.
  Request& File(std::string name, rest::File file);

  // The body: nothing, bytes or text as they are, a stream as it is, or a value sent as its
  // compact JSON encoding.
  Request& Body(std::nullptr_t);
  Request& Body(Bytes bytes);
  Request& Body(std::string text);
  Request& Body(const char* text) { return Body(std::string(text)); }
  Request& Body(std::shared_ptr<std::istream> stream);
  Request& Body(const nlohmann::ordered_json& value);
  Request& Body(const nlohmann::json& value);
  Request& Body(JsonEncoder encoder);
  // Any value with a JSON form (a to_json for nlohmann's ordered_json).
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view> && !std::is_convertible_v<const T&, JsonEncoder> &&
           !std::is_convertible_v<const T&, std::shared_ptr<std::istream>>) Request& Body(const T& value) {
    return Body(JsonEncoder([value]() -> util::Result<std::string> {
      try {
        return util::WriteJson(nlohmann::ordered_json(value));
      } catch (const std::exception& e) {
        return util::Error::Text(e.what());
      }
    }));
  }

  // Where redirects may take the request (anywhere but to plain http, by default).
  Request& Redirects(RedirectScope scope);

  // The HTTP request: URL with the query merged, body, header fields. A failure leaves the
  // Request as it was, and usable.
  util::Result<HttpRequest> Build();

  const std::string& GetMethod() const { return method_; }
  const std::string& RawURL() const { return rawUrl_; }
  const rest::Header& GetHeader() const { return header_; }
  // The multi-maps may also be filled directly, with the effect of Query and Field.
  util::Values& QueryParams() { return queryParams_; }
  util::Values& FormParams() { return formParams_; }
  std::map<std::string, std::vector<rest::File>>& Files() { return files_; }

 private:
  util::Result<std::string> BuildURL() const;
  util::Result<rest::Body> BuildBody();
  util::Result<rest::Body> BuildFormMultipart();
  util::Result<rest::Body> BuildCustomBody() const;

  std::string method_;
  std::string rawUrl_;
  rest::Header header_;
  util::Values queryParams_;
  util::Values formParams_;
  std::map<std::string, std::vector<rest::File>> files_;
  std::variant<std::monostate, Bytes, std::string, std::shared_ptr<std::istream>, JsonEncoder> body_;
  RedirectScope redirects_ = RedirectScope::kAnyOrigin;
};

Request NewRequest(std::string url);
Request GetRequest(std::string url);
Request PostRequest(std::string url);
Request PutRequest(std::string url);
Request PatchRequest(std::string url);
Request DeleteRequest(std::string url);

}  // namespace vg::kit::rest
