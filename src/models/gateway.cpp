#include "models/gateway.hpp"

namespace vg::models {

void GatewayResourceGroup::Check(Validator& v) const {
  // The schema's pattern: no end anchor and a fragment that must be present.
  static const Pattern kHref(R"(^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*)))");
  if (!Href.empty()) v.Match("href", Href, kHref);
}

void Gateway::Check(Validator& v) const {
  if (CreatedAt != DateTime{}) v.Format("created_at", "date-time", util::FormatServiceTime(CreatedAt));
  v.Nested("resource_group", ResourceGroup);
}

}  // namespace vg::models
