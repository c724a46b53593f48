/*
 * Wraps the stored message in a translated sentence; the message itself goes in as it stands.
 */
#include "plugin/errors/invalid_usage_error.hpp"

#include "plugin/i18n/translate.hpp"

namespace vg::plugin::errors {

std::string InvalidUsageError::text() const {
  if (Message.empty()) return i18n::T("Incorrect Usage.");
  return i18n::T("Incorrect Usage: {{.Error}}", {{"Error", Message}});
}

}  // namespace vg::plugin::errors
