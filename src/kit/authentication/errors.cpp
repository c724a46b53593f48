/*
 * Builds the readable texts of the identity refusals from their stored fields each time text() is
 * called. Only the fixed wording is looked up for translation; the service's own description is
 * appended or passed in as a template value.
 */
#include "kit/authentication/errors.hpp"

#include "kit/i18n/translate.hpp"

namespace vg::kit::authentication {

using i18n::T;

std::string InvalidTokenError::text() const { return T("Invalid token: ") + Description; }

std::string ServerError::text() const {
  return T("Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}",
           {{"StatusCode", std::to_string(StatusCode)}, {"ErrorCode", ErrorCode}, {"Message", Description}});
}

std::string InvalidGrantTypeError::text() const { return T("Invalid grant type: ") + Description; }

std::string ExternalAuthenticationError::text() const {
  return T("External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
           {{"ErrorCode", ErrorCode}, {"Message", ErrorMessage}});
}

}  // namespace vg::kit::authentication
