// What the identity clients share: the form of a grant, its Basic credentials, the decoding
// of JSON answers into records, and the JSON body of a refusal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/authentication/token_request.hpp"
#include "kit/lenient_record.hpp"
#include "kit/rest/client.hpp"
#include "util/result.hpp"

namespace vg::kit::authentication {

// "Basic " and the standard base64 of "id:secret".
std::string BasicAuthorization(std::string_view client_id, std::string_view client_secret);

// The access token as stored and sent: the answer's scheme word, a blank and the token. An answer
// without a scheme word means a bearer token: " token" would fail every request after it.
std::string StoredToken(std::string_view token_type, std::string_view access_token);

// A POST of the grant's form fields to `url` with the client's Basic credentials, redirected
// only within the origin of `url`.
rest::Request TokenFormRequest(const std::string& url, const Values& form, std::string_view client_id,
                               std::string_view client_secret);

// What JSON null as a whole answer means.
enum class NullAnswer { kEmptyRecord, kError };

// Decodes an answer's JSON object into `record` through its field table. JSON null leaves the
// record as it is, unless `on_null` makes it an error; any other value that is not an object, or
// a member of the wrong type, is a decoding error.
template <class R>
rest::ResponseValue DecodeInto(R& record, std::span<const FieldSpec<R>> fields,
                               NullAnswer on_null = NullAnswer::kEmptyRecord) {
  return rest::ResponseValue::Custom(
      [&record, fields, on_null](std::string_view body, bool first_value_only) -> util::Error {
        Json doc;
        if (auto err = rest::ResponseValue::Json(doc).Decode(body, first_value_only)) return err;
        if (doc.is_null() && on_null == NullAnswer::kEmptyRecord) return {};
        if (!doc.is_object()) return util::Error::Text("cannot decode the answer: it is not a JSON object");
        if (DecodeObject<R>(doc, record, fields)) return {};
        return util::Error::Text("cannot decode the answer: a member has the wrong type");
      });
}

// A grant's answer without an access token is a failure, not a success: it would be stored
// over the user's tokens.
util::Error RequireAccessToken(const std::string& access_token);

// The body of `err` when `err` is the REST layer's ErrorResponse and its body is JSON.
std::optional<Json> JsonRefusalBody(const util::Error& err);

// A refusal of an identity service: the answer's status and its decoded error body.
template <class E>
struct Refusal {
  int StatusCode = 0;
  E Body;
};

// The refusal in `err` when `err` is the REST layer's ErrorResponse and its body decodes into
// `E` through `fields`; nothing otherwise (a transport error, a body that is not JSON or that
// has a member of the wrong type).
template <class E>
std::optional<Refusal<E>> DecodeRefusal(const util::Error& err, std::span<const FieldSpec<E>> fields) {
  const auto body = JsonRefusalBody(err);
  if (!body) return std::nullopt;
  Refusal<E> refusal{err.as<rest::ErrorResponse>()->StatusCode, E{}};
  if (!body->is_null() && !DecodeObject<E>(*body, refusal.Body, fields)) return std::nullopt;
  return refusal;
}

}  // namespace vg::kit::authentication
