#include "common/encoding.hpp"

#include <openssl/rand.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "util/hex.hpp"

namespace vg::tools::common {

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1) {
    std::fputs("no random bytes available\n", stderr);  // the system's generator failing is not recoverable
    std::abort();
  }
  return util::HexEncode(raw);
}

std::string RandomUuid() {
  std::string h = RandomHex(16);
  h[12] = '4';
  // The variant's two high bits are 10: the digit's low two bits pick one of 8, 9, a, b.
  const char d = h[16];
  h[16] = "89ab"[(d <= '9' ? d - '0' : d - 'a' + 10) & 3];
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

}  // namespace vg::tools::common
