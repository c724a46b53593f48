// The pattern every service operation follows, written once. An operation is a row of data
// (method, path template, success status, the statuses that have a typed error), its
// parameter record is a plain aggregate the caller fills, and Call runs it through APIClient:
//
//   parameters -> ParamsBuilder (path parameters, "limit"/"start"/"version", JSON body)
//              -> APIClient (token, header fields, 401 refresh and retry, transport errors)
//              -> OperationReader (success payload, typed error, Vgerror or ServerError)
//
// A parameter record may have, by these names:
//   Version (text; sent as "version" when not empty) — every record has it;
//   Limit (optional 32-bit integer; "limit" when present), Start (optional text; "start" when
//   present and not empty);
//   Body (a models record; sent as its compact JSON);
//   PathParams(): a static table of {"{placeholder}", &Record::Member}.
// Every member has a default initializer, so designated initializers may name only some
// ({.Limit = 50, .Version = v}) without warnings.
// A result record has a Payload member (a models record) or no member at all.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "client/api_client.hpp"
#include "models/json_codec.hpp"
#include "models/vgerror.hpp"
#include "util/result.hpp"

namespace vg::client {

// A listed error status of an operation: the service's error body as the error, its text the
// body's text. Each operation and status has a type of its own that derives from this one.
class OperationError : public util::ErrorDetail {
 public:
  explicit OperationError(models::Vgerror payload) : Payload(std::move(payload)) {}
  std::string text() const override { return Payload.text(); }

  models::Vgerror Payload;
};

// The type of one operation's listed status: GetVeloraGatewaysIDNotFound and its siblings are
// aliases of this template with a tag of their own, so callers can tell them apart.
template <class Tag>
class TypedOperationError final : public OperationError {
 public:
  using OperationError::OperationError;
};

using ErrorFactory = util::Error (*)(models::Vgerror payload);

template <class E>
util::Error MakeOperationError(models::Vgerror payload) {
  return util::Error::Make<E>(std::move(payload));
}

struct StatusError {
  int Status;
  ErrorFactory Make;
};

// One operation of the service.
struct Operation {
  APIResponse (APIClient::*Send)(std::string_view, const RequestBuilder&, ResponseReader*);
  std::string_view Path;  // relative to the base URL, with {placeholders}
  int Success;
  std::span<const StatusError> Errors;
};

template <class P>
struct PathParam {
  std::string_view Placeholder;
  std::string P::*Member;
};

// The APIClient of an operation client: the session, the HTTP client (null: a fresh one per
// exchange) and the fixed base URL.
APIClient NewOperationAPIClient(kit::plugin::PluginContext& context,
                                std::shared_ptr<const kit::rest::HttpClient> httpClient, std::string baseURL);

// Every occurrence of `placeholder` replaced by `value`, which is put in as it is.
std::string ReplaceAll(std::string text, std::string_view placeholder, std::string_view value);

// An ID as one path segment: escaped so that a slash, "?", "#" or a dot segment in it cannot
// point the request at another resource ("../.." would otherwise climb out of the collection).
std::string PathSegment(std::string_view value);

// The body of an answer with a status that is not the operation's success: the typed error of
// a listed status, else the service's error body when the answer carries one, else a
// ServerError with the status and the raw body.
util::Error ReadErrorResponse(const Operation& op, const kit::rest::HttpResponse& response);

// Whether the body holds nothing but blanks: such a success answer gives an empty payload.
bool IsBlankBody(std::string_view body);

// A parameter record as the RequestBuilder of its operation.
template <class P>
class ParamsBuilder : public RequestBuilder {
 public:
  explicit ParamsBuilder(const P& params) : params_(params) {}

  std::string PopulatePath(std::string pathOrURL) const override {
    if constexpr (requires { P::PathParams(); }) {
      for (const auto& param : P::PathParams()) {
        pathOrURL = ReplaceAll(std::move(pathOrURL), param.Placeholder, PathSegment(params_.*(param.Member)));
      }
    }
    return pathOrURL;
  }

  util::Error PopulateRequest(kit::rest::Request& request) const override {
    if constexpr (requires { params_.Limit; }) {
      if (params_.Limit) request.Query("limit", std::to_string(*params_.Limit));
    }
    if constexpr (requires { params_.Start; }) {
      if (params_.Start && !params_.Start->empty()) request.Query("start", *params_.Start);
    }
    if (!params_.Version.empty()) request.Query("version", params_.Version);
    if constexpr (requires { params_.Body; }) {
      // Encoded afresh for every send, so a retried request carries the same bytes.
      request.Body(kit::rest::JsonEncoder(
          [body = params_.Body]() -> util::Result<std::string> { return models::ToJson(body); }));
    }
    return {};
  }

 private:
  const P& params_;
};

// The status mapping of an operation; keeps the decoded result of a success answer.
template <class R>
class OperationReader : public ResponseReader {
 public:
  explicit OperationReader(const Operation& op) : op_(op) {}

  util::Error Read(const kit::rest::HttpResponse& response) override {
    if (response.StatusCode != op_.Success) return ReadErrorResponse(op_, response);
    if constexpr (requires { result_.Payload; }) {
      if (IsBlankBody(response.Body)) return {};
      auto payload = models::FromJson<decltype(result_.Payload)>(response.Body);
      if (!payload) return payload.error();
      result_.Payload = std::move(payload).value();
    }
    return {};
  }

  R& Result() { return result_; }

 private:
  const Operation& op_;
  R result_{};
};

// Runs the operation with the parameters: its result, or its error.
template <class R, class P>
util::Result<R> Call(APIClient& api, const Operation& op, const P& params) {
  ParamsBuilder<P> builder(params);
  OperationReader<R> reader(op);
  auto response = (api.*op.Send)(op.Path, builder, &reader);
  if (response.Err) return response.Err;
  return std::move(reader.Result());
}

}  // namespace vg::client
