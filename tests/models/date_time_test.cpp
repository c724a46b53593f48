/*
 * Pins what IsDateTime takes: a time without seconds passes, empty text and a lowercase t fail.
 */
#include "models/date_time.hpp"

#include <gtest/gtest.h>

namespace vg::models {
namespace {

TEST(DateTime, TheDateTimeFormatIsWhatTheServiceSends) {
  EXPECT_FALSE(IsDateTime(""));
  EXPECT_TRUE(IsDateTime("2020-03-31T12:00"));
  EXPECT_FALSE(IsDateTime("2020-03-31t12:00:00Z"));
}

}  // namespace
}  // namespace vg::models
