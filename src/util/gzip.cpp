/*
 * Inflates one gzip member held wholly in memory, growing the output by up to one 16 KiB chunk per
 * turn until zlib reports the member's end; bytes after that end are not looked at.
 */
#include "util/gzip.hpp"

#include <zlib.h>

namespace vg::util {
namespace {

constexpr int kGzipOnly = 16 + MAX_WBITS;

// Releases the zlib stream on every return path.
struct Inflater {
  z_stream stream{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

}  // namespace

Result<std::string> Gunzip(std::span<const unsigned char> bytes) {
  if (bytes.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b) return Error::Text("gzip: invalid header");
  Inflater z;
  if (inflateInit2(&z.stream, kGzipOnly) != Z_OK) return Error::Text("gzip: cannot start the decoder");
  z.ready = true;
  z.stream.next_in = const_cast<Bytef*>(bytes.data());
  z.stream.avail_in = static_cast<uInt>(bytes.size());

  std::string out;
  char chunk[16384];
  for (;;) {
    z.stream.next_out = reinterpret_cast<Bytef*>(chunk);
    z.stream.avail_out = sizeof chunk;
    const int rc = inflate(&z.stream, Z_NO_FLUSH);
    // Appended before rc is judged, since the call that ends the stream can also deliver its last
    // bytes.
    out.append(chunk, sizeof chunk - z.stream.avail_out);
    if (rc == Z_STREAM_END) return out;
    // zlib reports Z_BUF_ERROR when it can make no progress; with no input left, the member was
    // cut short.
    if (rc == Z_BUF_ERROR && z.stream.avail_in == 0) return Error::Text("unexpected EOF");
    if (rc != Z_OK) {
      return Error::Text(std::string("gzip: ") + (z.stream.msg ? z.stream.msg : "corrupt input"));
    }
  }
}

}  // namespace vg::util
