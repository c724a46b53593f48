#include "util/gzip.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace vg::util {
namespace {

std::vector<unsigned char> Compress(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> out(deflateBound(&z, text.size()) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(Gunzip, RestoresTheBytes) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " – 日本語\n";  // beyond one output chunk
  for (const std::string& text : {std::string(), std::string("[{\"id\":\"a\"}]"), big}) {
    auto r = Gunzip(Compress(text));
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(*r, text);
  }
}

TEST(Gunzip, ReportsDamage) {
  const auto good = Compress("some catalogue text that is long enough to matter");
  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto bad_checksum = good;
  bad_checksum[good.size() - 6] ^= 0xff;  // inside the CRC-32 of the trailer
  const std::vector<unsigned char> not_gzip{'[', '{', '}', ']'};

  EXPECT_EQ(Gunzip(not_gzip).error().text(), "gzip: invalid header");
  EXPECT_EQ(Gunzip({}).error().text(), "gzip: invalid header");
  EXPECT_EQ(Gunzip(truncated).error().text(), "unexpected EOF");
  EXPECT_EQ(Gunzip(bad_checksum).error().text(), "gzip: incorrect data check");
}

}  // namespace
}  // namespace vg::util
