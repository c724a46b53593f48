/*
 * Runs ForEachPage against a counting fake service to pin down the page limit. The service hands
 * out one record per call, so requests sent and records delivered can both be compared with the
 * limit.
 */
#include "plugin/utils/collect_pages.hpp"

#include <gtest/gtest.h>

#include "models/pages.hpp"

namespace vg::plugin::utils {
namespace {

struct Listed {
  models::GetVeloraGatewaysOKBody Payload;
};

// A service of `pages` pages, one gateway each, whose next links carry fresh tokens; with
// `pages` 0 it never runs out.
struct Service {
  std::size_t pages;
  std::size_t sent = 0;

  util::Result<Listed> operator()(const std::string&) {
    ++sent;
    Listed page;
    page.Payload.VeloraGateways = std::vector<models::Gateway>(1);
    // With `pages` 3, the first two answers carry a next link and the third does not.
    if (pages == 0 || sent < pages) {
      page.Payload.Next = models::PageLink{"https://vg.example/v1/velora_gateways?start=t" + std::to_string(sent)};
    }
    return page;
  }
};

TEST(ForEachPage, StopsAServiceThatNeverRunsOutOfPages) {
  // Exactly kMaxPages pages is still a complete listing. The endless service gets as many requests
  // but ends in an error, after its records were delivered.
  const struct {
    std::size_t pages;
    bool fails;
  } cases[] = {{kMaxPages, false}, {0, true}};
  for (const auto& c : cases) {
    Service service{c.pages};
    std::size_t records = 0;
    const auto err = ForEachPage(service, &models::GetVeloraGatewaysOKBody::VeloraGateways,
                                 [&](const std::vector<models::Gateway>& page) { records += page.size(); });
    EXPECT_EQ(service.sent, kMaxPages) << c.pages;
    EXPECT_EQ(records, kMaxPages) << c.pages;
    if (c.fails) {
      EXPECT_EQ(err.text(), "the listing was stopped after 10000 pages: the service still named a next page");
    } else {
      EXPECT_FALSE(err) << err.text();
    }
  }
}

}  // namespace
}  // namespace vg::plugin::utils
