// What a listing costs once the bytes have arrived: decoding a page of gateways, printing them
// as tables and writing them as JSON. Each benchmark handles 1,000 gateways per iteration and
// reports the time per gateway (the "per_gateway" counter, in seconds; the README gives ns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kit/terminal/input.hpp"
#include "kit/terminal/ui.hpp"
#include "models/json_codec.hpp"
#include "models/pages.hpp"
#include "plugin/commands/gateways/gateway.hpp"
#include "plugin/utils/json_output.hpp"

namespace {

constexpr int kGateways = 1000;

using vg::models::Gateway;

// Gateways shaped like the service's: a UUID-sized id, a CRN naming the account, a resource group.
std::vector<Gateway> MakeGateways() {
  std::vector<Gateway> all;
  all.reserve(kGateways);
  const std::string account = "8d1f6a27c5e34b0f9a2b7c4d6e8f0a13";
  for (int i = 0; i < kGateways; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "0f1e2d3c-4b5a-6978-8796-%012d", i);
    char name[32];
    std::snprintf(name, sizeof name, "seed-gw-%04d", i);
    Gateway gw;
    gw.ID = id;
    gw.Name = name;
    gw.Crn = "crn:v1:lumora:public:velora-gateway::a/" + account + "::gateway:" + gw.ID;
    gw.CreatedAt = vg::util::ParseServiceTime("2026-03-14T09:26:53.589Z").value();
    gw.Global = i % 2 == 0;
    gw.Location = "na-south";
    gw.ResourceGroup = vg::models::GatewayResourceGroup{
        .Href = "https://resource-controller.example.com/v2/resource_groups/56969d6043e9465c883cb9f7363e78e8",
        .ID = "56969d6043e9465c883cb9f7363e78e8"};
    gw.Status = "available";
    all.push_back(std::move(gw));
  }
  return all;
}

// One page as the service sends it: compact JSON, members in alphabetical order.
std::string MakePage() {
  vg::models::GetVeloraGatewaysOKBody page;
  page.Limit = kGateways;
  page.TotalCount = kGateways;
  page.First = vg::models::PageLink{.Href = "https://127.0.0.1/v1/velora_gateways?limit=1000"};
  page.VeloraGateways = MakeGateways();
  return vg::models::ToJson(page);
}

void PerGateway(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kGateways);
  state.counters["per_gateway"] = benchmark::Counter(double(state.iterations()) * kGateways,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodePage(benchmark::State& state) {
  const std::string page = MakePage();
  for (auto _ : state) {
    auto decoded = vg::models::FromJson<vg::models::GetVeloraGatewaysOKBody>(page);
    if (!decoded || decoded->VeloraGateways->size() != kGateways) state.SkipWithError("page did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  PerGateway(state);
}
BENCHMARK(BM_DecodePage)->Unit(benchmark::kMicrosecond);

// Output goes to a string stream that is emptied every iteration, so the figure is the
// formatting, not the terminal.
struct Sink {
  std::istringstream none;
  vg::kit::terminal::StreamInput in{none};
  std::ostringstream out, err;
  std::unique_ptr<vg::kit::terminal::UI> ui = vg::kit::terminal::NewUI(in, out, err);
  void Reset() {
    out.str({});
    out.clear();
  }
};

void BM_PrintTables(benchmark::State& state) {
  const auto gateways = MakeGateways();
  Sink sink;
  for (auto _ : state) {
    for (const auto& gw : gateways) vg::plugin::commands::gateways::PrintGateway(*sink.ui, gw);
    benchmark::DoNotOptimize(sink.out.tellp());
    sink.Reset();
  }
  PerGateway(state);
}
BENCHMARK(BM_PrintTables)->Unit(benchmark::kMicrosecond);

void BM_WriteJson(benchmark::State& state) {
  const auto gateways = MakeGateways();
  Sink sink;
  for (auto _ : state) {
    vg::plugin::utils::WriteJSON(gateways, *sink.ui);
    benchmark::DoNotOptimize(sink.out.tellp());
    sink.Reset();
  }
  PerGateway(state);
}
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
