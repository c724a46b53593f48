// Errors are values: an operation returns a Result<T> (a value or an Error) and never throws
// across a module boundary.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace vg::util {

// The immutable detail behind an Error. Typed errors derive from it so that callers can
// test for the kind where behaviour depends on it (err.is<InvalidTokenError>()).
class ErrorDetail {
 public:
  virtual ~ErrorDetail() = default;
  virtual std::string text() const = 0;
};

// A plain error that is nothing but its text.
class TextError : public ErrorDetail {
 public:
  explicit TextError(std::string text) : text_(std::move(text)) {}
  std::string text() const override { return text_; }

 private:
  std::string text_;
};

// A small value: empty means "no error". Copies share the immutable detail.
class [[nodiscard]] Error {
 public:
  Error() = default;
  explicit Error(std::shared_ptr<const ErrorDetail> detail) : detail_(std::move(detail)) {}

  // An error that is only a text.
  static Error Text(std::string text) { return Error(std::make_shared<TextError>(std::move(text))); }

  // A typed error built in place: Error::Make<ServerError>(args...).
  template <class T, class... Args>
  static Error Make(Args&&... args) {
    return Error(std::make_shared<T>(std::forward<Args>(args)...));
  }

  explicit operator bool() const { return detail_ != nullptr; }
  std::string text() const { return detail_ ? detail_->text() : std::string(); }

  template <class T>
  bool is() const {
    return dynamic_cast<const T*>(detail_.get()) != nullptr;
  }
  template <class T>
  const T* as() const {
    return dynamic_cast<const T*>(detail_.get());
  }
  const ErrorDetail* detail() const { return detail_.get(); }

 private:
  std::shared_ptr<const ErrorDetail> detail_;
};

// A value or an error, never both.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const {
    static const Error none;
    return ok() ? none : std::get<1>(v_);
  }

 private:
  std::variant<T, Error> v_;
};

}  // namespace vg::util
