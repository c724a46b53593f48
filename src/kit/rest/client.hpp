// A generic REST client: sends a Request and decodes a JSON answer into a value the caller
// names. Status outside 200-299 gives an ErrorResponse unless the caller asked for the error
// body to be decoded and it decodes.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "kit/rest/context.hpp"
#include "kit/rest/header.hpp"
#include "kit/rest/http_client.hpp"
#include "kit/rest/http_message.hpp"
#include "kit/rest/request.hpp"
#include "util/json_parse.hpp"
#include "util/result.hpp"

namespace vg::kit::rest {

// An answer with a status outside 200-299 that was not decoded into an error value.
class ErrorResponse : public util::ErrorDetail {
 public:
  ErrorResponse(int status_code, std::string message) : StatusCode(status_code), Message(std::move(message)) {}
  std::string text() const override;

  int StatusCode;
  std::string Message;  // the raw response body
};

// A success answer without a body where a value was to be decoded.
class EmptyResponseBodyError : public util::ErrorDetail {
 public:
  std::string text() const override { return "empty response body"; }
};
// The one ErrEmptyResponseBody value.
const util::Error& ErrEmptyResponseBody();

// Where an answer's body goes: nowhere, into a byte sink, or decoded from JSON.
class ResponseValue {
 public:
  // Decodes a body; `first_value_only` accepts text after the first JSON value.
  using Decoder = std::function<util::Error(std::string_view body, bool first_value_only)>;

  ResponseValue() = default;
  ResponseValue(std::nullptr_t) {}  // NOLINT: "none" reads naturally at call sites

  // The raw body is copied into the sink.
  static ResponseValue Sink(std::ostream& sink);
  static ResponseValue Sink(std::string& sink);
  // The body is decoded as JSON into `target` (any type nlohmann can convert to), read as every
  // outside document is (util/json_parse).
  template <class T>
  static ResponseValue Json(T& target) {
    ResponseValue v;
    v.decode_ = [&target](std::string_view body, bool first_value_only) -> util::Error {
      auto doc = util::ParseJson(body, {.first_value_only = first_value_only});
      if (!doc) return doc.error();
      try {
        if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
          target = std::move(doc).value();
        } else if constexpr (nlohmann::detail::is_basic_json<T>::value) {
          target = T(*doc);
        } else {
          target = doc->template get<T>();
        }
        return {};
      } catch (const nlohmann::json::exception& e) {
        return util::Error::Text(util::JsonLibraryMessage(e));
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& e) {
        return util::Error::Text(e.what());
      }
    };
    return v;
  }
  // A decoder of the caller's own.
  static ResponseValue Custom(Decoder decode);

  bool IsNone() const { return !decode_ && !sink_; }
  bool IsSink() const { return sink_ != nullptr; }
  util::Error CopyTo(std::string_view body) const { return sink_(body); }
  util::Error Decode(std::string_view body, bool first_value_only) const { return decode_(body, first_value_only); }

 private:
  Decoder decode_;
  std::function<util::Error(std::string_view)> sink_;
};

// What an exchange gave: the response when one arrived (also beside an ErrorResponse or a
// decoding error), and the error.
struct ClientResponse {
  std::optional<HttpResponse> Response;
  util::Error Err;
};

class Client {
 public:
  // Null sends with DefaultHttpClient().
  std::shared_ptr<const HttpClient> HTTPClient;
  // Fields every request gets unless it sets the field itself.
  Header DefaultHeader;

  ClientResponse DoWithContext(const Context& ctx, Request& request, const ResponseValue& respV,
                               const ResponseValue& errV) const;
  ClientResponse Do(Request& request, const ResponseValue& respV, const ResponseValue& errV) const;

 private:
  util::Result<HttpRequest> MakeRequest(const Context& ctx, Request& request) const;
};

Client NewClient();

}  // namespace vg::kit::rest
