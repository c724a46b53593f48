/*
 * Does the untemplated work of the operation pattern: it sets up the client, fills path
 * placeholders and turns unsuccessful answers into errors. ParamsBuilder passes each path value
 * through PathSegment before ReplaceAll inserts it, and OperationReader comes to ReadErrorResponse
 * with any status other than the expected one.
 */
#include "client/operation.hpp"

#include <memory>

#include "client/errors.hpp"
#include "util/url.hpp"

namespace vg::client {

APIClient NewOperationAPIClient(kit::plugin::PluginContext& context,
                                std::shared_ptr<const kit::rest::HttpClient> httpClient, std::string baseURL) {
  APIClient client = NewAPIClient(context, std::move(httpClient));
  client.BaseURL = [baseURL = std::move(baseURL)] { return baseURL; };
  return client;
}

std::string ReplaceAll(std::string text, std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return text;
  std::string out;
  std::size_t from = 0;
  // The search resumes behind the placeholder in the original text, so a value that itself
  // contains the placeholder is not expanded again and the loop must end.
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
    out.append(text, from, at - from).append(value);
    from = at + placeholder.size();
  }
  return out.append(text, from);
}

std::string PathSegment(std::string_view value) {
  if (value == "." || value == "..") return value == "." ? "%2E" : "%2E%2E";
  return util::PathEscape(value);
}

bool IsBlankBody(std::string_view body) { return body.find_first_not_of(" \t\r\n") == std::string_view::npos; }

util::Error ReadErrorResponse(const Operation& op, const kit::rest::HttpResponse& response) {
  for (const auto& listed : op.Errors) {
    if (listed.Status != response.StatusCode) continue;
    // A listed status keeps its own error type even when the answer has no body; the payload is
    // then empty.
    if (IsBlankBody(response.Body)) return listed.Make(models::Vgerror{});
    auto payload = models::FromJson<models::Vgerror>(response.Body);
    if (!payload) return payload.error();
    return listed.Make(std::move(payload).value());
  }
  auto payload = models::FromJson<models::Vgerror>(response.Body);
  if (payload) return util::Error(std::make_shared<models::Vgerror>(std::move(payload).value()));
  return util::Error::Make<ServerError>(response.StatusCode, response.Body);
}

}  // namespace vg::client
