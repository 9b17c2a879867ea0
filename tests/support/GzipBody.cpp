#include "GzipBody.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace skelby::test {

std::string gzipBody(std::string_view head, char filler, std::size_t length) {
  z_stream stream{};
  // 31: a gzip header and trailer around the deflated data. Runs of one byte
  // are all there is to find: the run-length strategy finds them fastest.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_RLE) != Z_OK) {
    throw std::runtime_error("zlib cannot start a gzip stream");
  }
  std::string coded;
  std::vector<unsigned char> out(1 << 16);
  const std::string block(1 << 20, filler);
  const auto feed = [&](std::string_view bytes, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      coded.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  const std::string_view start = head.substr(0, length);
  feed(start, Z_NO_FLUSH);
  for (std::size_t fed = start.size(); fed < length;) {
    const std::size_t now = std::min(block.size(), length - fed);
    fed += now;
    feed(std::string_view(block).substr(0, now), Z_NO_FLUSH);
  }
  feed({}, Z_FINISH);
  deflateEnd(&stream);
  return coded;
}

}  // namespace skelby::test
