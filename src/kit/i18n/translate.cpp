#include "kit/i18n/translate.hpp"

namespace vg::kit::i18n {
namespace {

TranslateFunc& Current() {
  static TranslateFunc func;
  return func;
}

}  // namespace

std::string T(std::string_view id, const TemplateData& data) {
  const auto& f = Current();
  return f ? f(id, data) : std::string(id);
}

void SetT(TranslateFunc func) { Current() = std::move(func); }

}  // namespace vg::kit::i18n
