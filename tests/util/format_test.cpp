#include "util/format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vg::util {
namespace {

TEST(Sprintf, FillsVerbs) {
  const Error boom = Error::Text("boom");
  EXPECT_EQ(Sprintf("%s (%v)", "Port", 8080), "Port (8080)");
  EXPECT_EQ(Sprintf("%d|%d|%v", -7, std::uint64_t{18446744073709551615u}, true), "-7|18446744073709551615|true");
  EXPECT_EQ(Sprintf("%v / %s / %q", boom, boom, boom), "boom / boom / \"boom\"");
  EXPECT_EQ(Sprintf("%f %.2f %v %v", 1.5, 2.0, 1.5, 8080.0), "1.500000 2.00 1.5 8080");
  EXPECT_EQ(Sprintf("100%% of %s", std::string("it")), "100% of it");
  EXPECT_EQ(Sprintf("%T %T %T %T %T %T", "a", 1, 1u, 1.0, false, boom), "string int uint float64 bool error");
  EXPECT_EQ(Sprintf("[%5s][%-5s][%05d][%.2s][%x]", "ab", "ab", -42, "abc", 255), "[   ab][ab   ][-0042][ab][ff]");
  EXPECT_EQ(Sprintf("[%3s]", "\xe6\x97\xa5"), "[  \xe6\x97\xa5]");  // width counts characters, not bytes
}

TEST(Sprintf, WithoutArgumentsOnlyPerCentPairsChange) {
  EXPECT_EQ(Sprintf("50%% done"), "50% done");
  EXPECT_EQ(Sprintf("%d"), "%!d(MISSING)");
}

TEST(Sprintf, MistakesStayVisible) {
  EXPECT_EQ(Sprintf("%d and %s", "x"), "%!d(string=x) and %!s(MISSING)");
  EXPECT_EQ(Sprintf("a", 1, "b"), "a%!(EXTRA int=1, string=b)");
  EXPECT_EQ(Sprintf("trailing %"), "trailing %!(NOVERB)");
  EXPECT_EQ(Sprintf("%z", 3), "%!z(int=3)");
}

TEST(FormatNatural, ShortestFormWithExponentOutsideTheUsualRange) {
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {8080.0, "8080"},
      {0.1, "0.1"},
      {123456.0, "123456"},
      {1e6, "1e+06"},
      {1234567.0, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-2.5e-7, "-2.5e-07"},
      {1e21, "1e+21"},
      {3.14159, "3.14159"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNatural(c.in), c.out) << c.out;
  EXPECT_EQ(FormatNatural(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(Quote, EscapesControlsAndBadBytes) {
  EXPECT_EQ(Quote("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(Quote("\a\b\f\n\r\t\v"), R"("\a\b\f\n\r\t\v")");
  EXPECT_EQ(Quote(std::string("\x00\x1b\x7f", 3)), R"("\x00\x1b\x7f")");
  EXPECT_EQ(Quote("caf\xc3\xa9 \xe6\x97\xa5"), "\"caf\xc3\xa9 \xe6\x97\xa5\"");
  EXPECT_EQ(Quote("\xc2\x85\xc2\xad"), R"("\u0085\u00ad")");
  EXPECT_EQ(Quote("bad\xff\xe6\x97"), R"("bad\xff\xe6\x97")");
}

}  // namespace
}  // namespace vg::util
