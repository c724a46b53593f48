// The identity services' refusals, as typed errors. Callers choose their reaction by the type
// (err.is<InvalidTokenError>()), never by the text, which is translated.
#pragma once

#include <string>

#include "util/result.hpp"

namespace vg::kit::authentication {

// The token sent is not (or no longer) accepted.
class InvalidTokenError : public util::ErrorDetail {
 public:
  explicit InvalidTokenError(std::string description) : Description(std::move(description)) {}
  std::string text() const override;

  std::string Description;
};

// The refresh token itself has expired: the user has to log in again.
class RefreshTokenExpiryError : public util::ErrorDetail {
 public:
  explicit RefreshTokenExpiryError(std::string description) : Description(std::move(description)) {}
  std::string text() const override { return Description; }

  std::string Description;
};

// Any other refusal that carries an error code.
class ServerError : public util::ErrorDetail {
 public:
  ServerError(int status_code, std::string errorCode, std::string description)
      : StatusCode(status_code), ErrorCode(std::move(errorCode)), Description(std::move(description)) {}
  std::string text() const override;

  int StatusCode = 0;
  std::string ErrorCode;
  std::string Description;
};

class InvalidGrantTypeError : public util::ErrorDetail {
 public:
  explicit InvalidGrantTypeError(std::string description) : Description(std::move(description)) {}
  std::string text() const override;

  std::string Description;
};

// The identity service delegated the login to another party, which refused it.
class ExternalAuthenticationError : public util::ErrorDetail {
 public:
  ExternalAuthenticationError(std::string errorCode, std::string errorMessage)
      : ErrorCode(std::move(errorCode)), ErrorMessage(std::move(errorMessage)) {}
  std::string text() const override;

  std::string ErrorCode;
  std::string ErrorMessage;
};

}  // namespace vg::kit::authentication
