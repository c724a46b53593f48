/*
 * Builds a request, sends it once through the HTTP client and routes the answer's body by status:
 * errV for a status outside 200-299, respV otherwise. Do passes a background context to
 * DoWithContext, which does the work. A failure before an answer arrives leaves Response empty; a
 * later one is returned beside the response.
 */
#include "kit/rest/client.hpp"

namespace vg::kit::rest {
namespace {

bool IsBlank(std::string_view body) { return body.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool InSuccessRange(int status) { return status >= 200 && status <= 299; }

}  // namespace

std::string ErrorResponse::text() const {
  return "Error response from server. Status code: " + std::to_string(StatusCode) + "; message: " + Message;
}

const util::Error& ErrEmptyResponseBody() {
  static const util::Error error = util::Error::Make<EmptyResponseBodyError>();
  return error;
}

ResponseValue ResponseValue::Sink(std::ostream& sink) {
  ResponseValue v;
  // The lambda holds a reference, so the stream must outlive the returned value.
  v.sink_ = [&sink](std::string_view body) -> util::Error {
    sink.write(body.data(), static_cast<std::streamsize>(body.size()));
    sink.flush();
    return sink ? util::Error() : util::Error::Text("write error on the response sink");
  };
  return v;
}

ResponseValue ResponseValue::Sink(std::string& sink) {
  ResponseValue v;
  v.sink_ = [&sink](std::string_view body) -> util::Error {
    sink.append(body);
    return {};
  };
  return v;
}

ResponseValue ResponseValue::Custom(Decoder decode) {
  ResponseValue v;
  v.decode_ = std::move(decode);
  return v;
}

util::Result<HttpRequest> Client::MakeRequest(const Context& ctx, Request& request) const {
  auto built = request.Build();
  if (!built) return built.error();
  // An alias into the result, so the edits below are in what is returned.
  HttpRequest& req = *built;
  req.Ctx = ctx;
  for (const auto& [key, values] : DefaultHeader) {
    if (req.Header.Has(key)) continue;
    for (const auto& value : values) req.Header.Add(key, value);
  }
  // Runs after the defaults, so a DefaultHeader entry for Accept wins over JSON.
  for (const char* key : {"Accept", "Content-Type"}) {
    if (req.Header.Get(key).empty()) req.Header.Set(key, "application/json");
  }
  return built;
}

ClientResponse Client::DoWithContext(const Context& ctx, Request& request, const ResponseValue& respV,
                                     const ResponseValue& errV) const {
  auto req = MakeRequest(ctx, request);
  if (!req) return {std::nullopt, req.error()};
  const auto client = HTTPClient ? HTTPClient : DefaultHttpClient();
  auto res = client->Do(*req);
  if (!res) return {std::nullopt, res.error()};

  ClientResponse out{std::move(*res), {}};
  const HttpResponse& response = *out.Response;
  if (!InSuccessRange(response.StatusCode)) {
    // The caller inspects the status when the error body decoded into its value.
    if (!response.Body.empty() && !errV.IsNone() && !errV.IsSink() && !errV.Decode(response.Body, false)) {
      return out;
    }
    // A sink given as errV is never written; the body ends up in the error's message.
    out.Err = util::Error::Make<ErrorResponse>(response.StatusCode, response.Body);
    return out;
  }
  if (respV.IsNone()) return out;
  // Tested before the blank check: an empty body is fine for a sink, but a 204 with a decoder
  // gives ErrEmptyResponseBody.
  if (respV.IsSink()) {
    out.Err = respV.CopyTo(response.Body);
    return out;
  }
  if (IsBlank(response.Body)) {
    out.Err = ErrEmptyResponseBody();
    return out;
  }
  // True tolerates text after the first JSON value; the error path passes false, so there trailing
  // text leads to an ErrorResponse.
  out.Err = respV.Decode(response.Body, true);
  return out;
}

ClientResponse Client::Do(Request& request, const ResponseValue& respV, const ResponseValue& errV) const {
  return DoWithContext(Context::Background(), request, respV, errV);
}

Client NewClient() { return Client{}; }

}  // namespace vg::kit::rest
