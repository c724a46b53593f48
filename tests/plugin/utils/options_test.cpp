/*
 * Checks the wording and type of usage errors, and how an account ID is cut out of a CRN.
 */
#include "plugin/utils/options.hpp"

#include <gtest/gtest.h>

#include "plugin/errors/invalid_usage_error.hpp"

namespace vg::plugin::utils {
namespace {

TEST(UsageErrors, NameTheOptionsWithTwoHyphens) {
  // Names are passed bare; the error adds the hyphens and quotes to each one.
  const auto missing = NewMissingMultipleFlagsError({"location", "name"});
  EXPECT_TRUE(missing.is<errors::InvalidUsageError>());
  EXPECT_EQ(missing.text(), "Incorrect Usage: Options '--location', '--name' are missing.");
  EXPECT_EQ(NewMissingMultipleFlagsError({"name"}).text(), "Incorrect Usage: Options '--name' are missing.");
  EXPECT_EQ(NewInvalidValueError("routing", {"global", "local"}).text(),
            "Incorrect Usage: Invalid value for option '--routing', only 'global | local' are permitted");
  EXPECT_EQ(errors::InvalidUsageError().text(), "Incorrect Usage.");
}

// The account must be followed by another colon: "a/abc123::vpc" gives "abc123", but a CRN ending
// in "a/abc123" is an error.
TEST(GetAccountIDFromCrn, TakesTheAccountSegment) {
  const struct {
    std::string crn;
    std::string account;  // empty: an error
  } cases[] = {
      {"crn:v1:bluemix:public:is:us-south:a/abc123::vpc:r006-1", "abc123"},
      {"crn:v1:x:a/acc:a/other:y", ""},  // the piece ends at the next separator
      {"crn:v1:x:public:is:us-south", ""},
      {"crn:v1:x:a/:vpc", ""},
      {"crn:v1:x:a/abc123", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto r = GetAccountIDFromCrn(c.crn);
    if (c.account.empty()) {
      ASSERT_FALSE(r.ok()) << c.crn;
      // All the malformed CRNs here share one message, which asks for network_id rather than
      // describing the defect.
      EXPECT_EQ(r.error().text(), "Incorrect Usage: network_id is required.");
    } else {
      ASSERT_TRUE(r.ok()) << c.crn;
      EXPECT_EQ(*r, c.account);
    }
  }
}

}  // namespace
}  // namespace vg::plugin::utils
