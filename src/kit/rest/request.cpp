/*
 * Collects the parts of one HTTP request through chained setters and assembles them in Build. The
 * body is chosen by precedence: file parts win over form fields, and both win over a body set with
 * Body. Building a form or multipart body also writes Content-Type into the builder's header, so
 * the body has to be built before the header fields are copied out. Problems with the URL, the
 * method or the encoding surface from Build, not from the setters.
 */
#include "kit/rest/request.hpp"

#include <fstream>
#include <random>

#include "util/hex.hpp"

namespace vg::kit::rest {
namespace {

using util::Error;

// A fresh boundary for every multipart body: 30 random bytes in hex.
std::string RandomBoundary() {
  std::random_device device;
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out;
  // Thirty bytes give 60 hex characters, within the 70 that multipart allows. The parts are not
  // searched for the boundary, so its uniqueness rests on this randomness.
  for (int i = 0; i < 30; ++i) {
    util::AppendHexByte(out, static_cast<unsigned char>(byte(device)));
  }
  return out;
}

// A name inside a quoted Content-Disposition parameter.
std::string EscapeQuotes(std::string_view s) {
  std::string out;
  for (const char c : s) {
    // The backslash is escaped too, so that one in the name cannot be read as escaping what
    // follows: a"b becomes a\"b.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Assembles a multipart body in memory: call Part for each part, then Close once.
class MultipartWriter {
 public:
  explicit MultipartWriter(std::string boundary) : boundary_(std::move(boundary)) {}

  void Part(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view content) {
    // The line break before a delimiter belongs to the delimiter, not to the preceding content, so
    // content bytes stay exact. The first part has nothing before it and gets none.
    out_ += out_.empty() ? "--" : "\r\n--";
    out_ += boundary_ + "\r\n";
    for (const auto& [key, value] : fields) out_ += key + ": " + value + "\r\n";
    out_ += "\r\n";
    out_ += content;
  }

  std::string Close() {
    out_ += "\r\n--" + boundary_ + "--\r\n";
    // Moves the buffer out, so the writer is finished after this call.
    return std::move(out_);
  }

 private:
  std::string boundary_;
  std::string out_;
};

}  // namespace

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view key, std::string value) {
  header_.Add(key, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view key, std::string value) {
  header_.Set(key, std::move(value));
  return *this;
}

Request& Request::Query(std::string key, std::string value) {
  // Repeated calls with one key accumulate values in call order; none is replaced.
  queryParams_[std::move(key)].push_back(std::move(value));
  return *this;
}

Request& Request::Field(std::string key, std::string value) {
  formParams_[std::move(key)].push_back(std::move(value));
  return *this;
}

Request& Request::File(std::string name, rest::File file) {
  files_[std::move(name)].push_back(std::move(file));
  return *this;
}

Request& Request::Body(std::nullptr_t) {
  body_ = std::monostate();
  return *this;
}

Request& Request::Body(Bytes bytes) {
  body_ = std::move(bytes);
  return *this;
}

Request& Request::Body(std::string text) {
  body_ = std::move(text);
  return *this;
}

Request& Request::Body(std::shared_ptr<std::istream> stream) {
  // A null stream counts as no body, so BuildCustomBody never wraps a null pointer.
  if (stream) {
    body_ = std::move(stream);
  } else {
    body_ = std::monostate();
  }
  return *this;
}

Request& Request::Body(const nlohmann::ordered_json& value) {
  // The lambda holds its own copy of the value, so later changes by the caller have no effect.
  // Encoding waits until Build, where a failure can be returned.
  return Body(JsonEncoder([value]() -> util::Result<std::string> { return util::WriteJson(value); }));
}

Request& Request::Body(const nlohmann::json& value) { return Body(nlohmann::ordered_json(value)); }

Request& Request::Body(JsonEncoder encoder) {
  // An empty std::function would throw when called, so it is stored as no body.
  if (encoder) {
    body_ = std::move(encoder);
  } else {
    body_ = std::monostate();
  }
  return *this;
}

Request& Request::Redirects(RedirectScope scope) {
  redirects_ = scope;
  return *this;
}

util::Result<HttpRequest> Request::Build() {
  auto url = BuildURL();
  if (!url) return url.error();
  // Must come before the header loop below, because it may set Content-Type in header_.
  auto body = BuildBody();
  if (!body) return body.error();
  const std::string method = method_.empty() ? "GET" : method_;
  if (!IsToken(method)) return Error::Text("invalid method \"" + method + "\"");
  auto parsed = util::ParseURL(*url);
  if (!parsed) return parsed.error();

  HttpRequest request;
  request.Method = method;
  request.URL = std::move(*parsed);
  request.Body = std::move(*body);
  request.Redirects = redirects_;
  for (const auto& [key, values] : header_) {
    // Fields are copied rather than moved, so header_ is still there for another Build.
    for (const auto& value : values) request.Header.Add(key, value);
  }
  return request;
}

util::Result<std::string> Request::BuildURL() const {
  // Without added parameters the URL goes through untouched, keeping its own query exactly as
  // written; the merge below encodes the whole query again.
  if (rawUrl_.empty() || queryParams_.empty()) return rawUrl_;
  auto url = util::ParseURL(rawUrl_);
  if (!url) return url.error();
  util::Values merged = url->Query();
  for (const auto& [key, values] : queryParams_) {
    auto& into = merged[key];
    // Values already in the URL come first: ?a=1 with Query("a", "2") merges to the list 1, 2
    // under a.
    into.insert(into.end(), values.begin(), values.end());
  }
  url->RawQuery = util::EncodeQuery(merged);
  return url->String();
}

util::Result<rest::Body> Request::BuildBody() {
  if (!files_.empty()) return BuildFormMultipart();
  if (!formParams_.empty()) {
    // Set, not Add: it overrides a content type given by the caller, and a repeated Build does not
    // pile up values.
    header_.Set("Content-Type", "application/x-www-form-urlencoded");
    return rest::Body::Bytes(util::EncodeQuery(formParams_));
  }
  return BuildCustomBody();
}

util::Result<rest::Body> Request::BuildFormMultipart() {
  const std::string boundary = RandomBoundary();
  MultipartWriter writer(boundary);
  for (const auto& [field, files] : files_) {
    for (const auto& file : files) {
      std::string content;
      // A file without a stream still yields a part, with empty content.
      if (file.Content) {
        auto data = ReadAll(*file.Content);
        if (!data) return Error::Text("read error on the file part \"" + file.Name + "\"");
        content = std::move(*data);
        // The content is in memory by now, so a file stream is closed to release its file handle;
        // other stream types are left open.
        if (auto* f = dynamic_cast<std::ifstream*>(file.Content.get())) f->close();
      }
      writer.Part({{"Content-Disposition",
                    "form-data; name=\"" + EscapeQuotes(field) + "\"; filename=\"" + EscapeQuotes(file.Name) + "\""},
                   {"Content-Type", file.Type.empty() ? "application/octet-stream" : file.Type}},
                  content);
    }
  }
  // Form fields follow the file parts and carry no content type of their own.
  for (const auto& [key, values] : formParams_) {
    for (const auto& value : values) {
      writer.Part({{"Content-Disposition", "form-data; name=\"" + EscapeQuotes(key) + "\""}}, value);
    }
  }
  // Set only after every file has been read, so a read error leaves the header unchanged. The
  // boundary must be the one the writer used, or the receiver cannot split the body.
  header_.Set("Content-Type", "multipart/form-data; boundary=" + boundary);
  return rest::Body::Bytes(writer.Close());
}

util::Result<rest::Body> Request::BuildCustomBody() const {
  // One overload for each alternative of body_; std::visit does not compile if a new alternative
  // is added without one.
  struct Visitor {
    util::Result<rest::Body> operator()(std::monostate) const { return rest::Body(); }
    util::Result<rest::Body> operator()(const Bytes& b) const {
      return rest::Body::Bytes(std::string(b.begin(), b.end()));
    }
    util::Result<rest::Body> operator()(const std::string& text) const { return rest::Body::Bytes(text); }
    // Shares the stream without reading it; its length stays unknown until it is sent.
    util::Result<rest::Body> operator()(const std::shared_ptr<std::istream>& s) const { return rest::Body::Stream(s); }
    util::Result<rest::Body> operator()(const JsonEncoder& encode) const {
      auto json = encode();
      if (!json) return Error::Text("Invalid JSON request: " + json.error().text());
      return rest::Body::Bytes(std::move(*json));
    }
  };
  return std::visit(Visitor{}, body_);
}

Request NewRequest(std::string url) { return Request(std::move(url)); }
// Method returns an lvalue reference to the temporary, so std::move is needed to move the builder
// into the result instead of copying it. The other verb helpers do the same.
Request GetRequest(std::string url) { return std::move(NewRequest(std::move(url)).Method("GET")); }
Request PostRequest(std::string url) { return std::move(NewRequest(std::move(url)).Method("POST")); }
Request PutRequest(std::string url) { return std::move(NewRequest(std::move(url)).Method("PUT")); }
Request PatchRequest(std::string url) { return std::move(NewRequest(std::move(url)).Method("PATCH")); }
Request DeleteRequest(std::string url) { return std::move(NewRequest(std::move(url)).Method("DELETE")); }

}  // namespace vg::kit::rest
