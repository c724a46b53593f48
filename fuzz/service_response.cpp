// The readers of the service's answers. The first byte picks the reader ('0' + index into
// kReaders), the rest is the body. Any body gives a value or an error, never a crash; whenever
// the direct reader answers, the tree reader gives the same value; a record that was read
// survives its own writer (written and read back, it writes the same bytes); validation and the
// error texts work on whatever was read.
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <sstream>
#include <type_traits>
#include <vector>
#include <string>
#include <string_view>

#include "support.hpp"
#include "client/operation.hpp"
#include "kit/rest/client.hpp"
#include "models/connection.hpp"
#include "models/gateway.hpp"
#include "models/locations.hpp"
#include "models/pages.hpp"
#include "models/vgerror.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/input.hpp"
#include "kit/terminal/ui.hpp"
#include "plugin/commands/connections/connection_table.hpp"
#include "plugin/commands/gateways/gateway.hpp"
#include "plugin/commands/locations/locations.hpp"
#include "plugin/utils/fail.hpp"
#include "plugin/utils/json_output.hpp"
#include "plugin/utils/paging.hpp"

namespace {

using namespace vg;
using fuzz::Check;

// A record as the commands show it: tables (or the failure block of an error body), and JSON.
template <class T>
void Show(kit::terminal::UI& ui, const T& record) {
  namespace cmd = plugin::commands;
  if constexpr (std::is_same_v<T, models::Gateway>) cmd::gateways::PrintGateway(ui, record);
  if constexpr (std::is_same_v<T, models::Connection>) cmd::connections::print(ui, record);
  if constexpr (std::is_same_v<T, models::LocationDetail>) cmd::locations::PrintLocationDetail(ui, record);
  if constexpr (std::is_same_v<T, models::Locations>) cmd::locations::PrintLocations(ui, {record});
  if constexpr (std::is_same_v<T, models::GetLocationsOKBody>) {
    cmd::locations::PrintLocations(ui, record.Locations.value_or(std::vector<models::Locations>{}));
  }
  if constexpr (requires { record.VeloraGateways; }) {
    for (const auto& item : record.VeloraGateways.value_or(std::vector<models::Gateway>{})) Show(ui, item);
  }
  if constexpr (requires { record.Connections; }) {
    for (const auto& item : record.Connections.value_or(std::vector<models::Connection>{})) Show(ui, item);
  }
  if constexpr (std::is_same_v<T, models::Vgerror>) {
    (void)plugin::utils::FailGotError(util::Error(std::make_shared<models::Vgerror>(record)), ui);
  }
}

template <class T>
void Touch(const T& record) {
  if (auto err = record.Validate(models::DefaultFormats())) (void)err.text();
  if constexpr (requires { record.Next; }) (void)plugin::utils::GetNext(record.Next);
  if constexpr (requires { record.text(); }) (void)record.text();

  std::ostringstream out, errOut;
  std::istringstream nothing;
  kit::terminal::StreamInput in(nothing);
  kit::terminal::terminalUI ui(in, out, errOut);
  Show(ui, record);
  for (const std::string& shown : {out.str(), errOut.str()}) {
    Check(fuzz::FindControl(shown) == std::string::npos, "a control character from the service reached the terminal",
          shown);
  }
  std::ostringstream json;
  kit::terminal::terminalUI json_ui(in, json, errOut);
  plugin::utils::WriteJSON(record, json_ui);
  auto parsed = models::ParseJson(json.str());
  Check(parsed.ok(), "the JSON output does not parse", json.str());
}

// Records without an equality compare by their JSON, which keeps null apart from empty.
template <class T>
bool Same(const T& a, const T& b) {
  if constexpr (std::equality_comparable<T>) {
    return a == b;
  } else {
    return models::ToJson(a) == models::ToJson(b);
  }
}

template <class T>
void ReadRecord(std::string_view body) {
  if (const auto direct = models::DecodeDirect<T>(body)) {
    const auto tree = models::FromJsonTree<T>(body);
    Check(tree.ok(), "the direct reader answered where the tree fails", body, tree ? "" : tree.error().text());
    Check(Same(*direct, *tree), "the direct reader's value is not the tree's", models::ToJson(*direct),
          models::ToJson(*tree));
  }
  auto first = models::FromJson<T>(body);
  if (!first) {
    (void)first.error().text();
    return;
  }
  Touch(*first);
  const std::string once = models::ToJson(*first);
  auto second = models::FromJson<T>(once);
  Check(second.ok(), "a record's own JSON does not read back", once, second ? "" : second.error().text());
  const std::string twice = models::ToJson(*second);
  Check(once == twice, "a record read back writes other bytes", once, twice);
  auto indented = models::FromJson<T>(models::ToJson(*second, 4));
  Check(indented.ok() && models::ToJson(*indented) == once, "the indented form reads back differently", once);
}

// The typed errors of an operation's listed statuses.
struct NotFoundTag {};
struct ConflictTag {};
constexpr std::array<client::StatusError, 2> kListed{{
    {404, client::MakeOperationError<client::TypedOperationError<NotFoundTag>>},
    {409, client::MakeOperationError<client::TypedOperationError<ConflictTag>>},
}};

// An answer with a status that is not the operation's success; the status is the body's first byte.
void ReadError(std::string_view body) {
  if (body.empty()) return;
  const int statuses[] = {400, 401, 403, 404, 409, 500, 503, 0};
  kit::rest::HttpResponse response;
  response.StatusCode = statuses[static_cast<unsigned char>(body[0]) % std::size(statuses)];
  response.Body = std::string(body.substr(1));
  const client::Operation op{nullptr, "/velora_gateways/{id}", 200, kListed};
  const auto err = client::ReadErrorResponse(op, response);
  Check(static_cast<bool>(err), "an error status read as success", response.Body);
  (void)err.text();
}

// The REST layer's own decoding (the identity service's answers), whole body and first value.
void ReadRestJson(std::string_view body) {
  nlohmann::ordered_json doc;
  for (bool first_value_only : {false, true}) {
    if (auto err = kit::rest::ResponseValue::Json(doc).Decode(body, first_value_only)) (void)err.text();
  }
}

using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {
    ReadRecord<models::Gateway>,
    ReadRecord<models::GetVeloraGatewaysOKBody>,
    ReadRecord<models::Connection>,
    ReadRecord<models::GetVeloraGatewaysGatewayIDConnectionsOKBody>,
    ReadRecord<models::Locations>,
    ReadRecord<models::LocationDetail>,
    ReadRecord<models::GetLocationsOKBody>,
    ReadRecord<models::Vgerror>,
    ReadError,
    ReadRestJson,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kit::terminal::SetColorSwitchForTesting(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kReaders, data, size);
  return 0;
}
