/*
 * Keeps one replaceable translation function for the process; T calls it, or builds the English
 * function for that call while none is set.
 */
#include "kit/i18n/translate.hpp"

#include "kit/i18n/store.hpp"
#include "kit/i18n/tfunc.hpp"

namespace vg::kit::i18n {
namespace {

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
  return T(id, WithCount(count, data));
}

void SetT(TranslateFunc func) { Current() = std::move(func); }

void ResetForTesting() {
  // The loaded paths go with the texts, so loadAsset will load a catalogue again afterwards.
  Store().Clear();
  Current() = nullptr;
}

TemplateData WithCount(std::int64_t count, const TemplateData& data) {
  TemplateData merged = data;
  merged.insert_or_assign("Count", std::to_string(count));
  return merged;
}

}  // namespace vg::kit::i18n
