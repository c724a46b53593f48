/*
 * Sets up translation in a fixed order and stops at the first failure, so T changes only after its
 * catalogue has loaded.
 */
#include "plugin/i18n/startup.hpp"

#include "kit/configuration/repository.hpp"
#include "kit/i18n/tfunc.hpp"
#include "plugin/i18n/init.hpp"

namespace vg::plugin::i18n {

util::Error InitTranslations(const Detector& detector) {
  if (auto err = kit::i18n::InitEnglish()) return err;
  auto func = Init(kit::configuration::StoredLocale, detector);
  if (!func) return func.error();
  SetT(std::move(*func));
  return {};
}

}  // namespace vg::plugin::i18n
