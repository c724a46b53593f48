/*
 * Routes the plug-in's translations through one replaceable function shared by the whole process.
 */
#include "plugin/i18n/translate.hpp"

#include "plugin/i18n/init.hpp"

namespace vg::plugin::i18n {
namespace {

// Starts empty, which T takes as English; a function-local static is ready even for a caller
// during static initialisation.
TranslateFunc& Current() {
  static TranslateFunc func;
  return func;
}

}  // namespace

std::string T(std::string_view id, const TemplateData& data) {
  const auto& f = Current();
  return f ? f(id, data) : EnglishFunc()(id, data);
}

std::string T(std::string_view id, std::int64_t count, const TemplateData& data) {
  return T(id, kit::i18n::WithCount(count, data));
}

void SetT(TranslateFunc func) { Current() = std::move(func); }

void ResetForTesting() {
  kit::i18n::ResetForTesting();
  Current() = nullptr;
}

}  // namespace vg::plugin::i18n
