/*
 * Builds answers for the HTTPS test server that ask more of a client than a page should. They are
 * pages that never end, endless pages whose every piece names another image, a small gzip body
 * that inflates to a chosen size, and a PNG of random pixels whose coded data hardly shrinks. page
 * wraps a body as a 200 text/html resource with the given delivery and pause. The gzip and PNG
 * builders code their bytes with zlib.
 */
#include "GreedyAnswers.h"

#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace skelby::test {
namespace {

// `head`, then `filler` up to `length` bytes in all, gzip-coded: a run of one
// byte codes to about a thousandth of its length.
std::string gzipBody(std::string_view head, char filler, std::size_t length) {
  z_stream stream{};
  // 31: a gzip header and trailer around the deflated data. Runs of one byte
  // are all there is to find: the run-length strategy finds them fastest.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_RLE) != Z_OK) {
    throw std::runtime_error("zlib cannot start a gzip stream");
  }
  std::string coded;
  // Output is drained 64 KiB at a time. The loop goes on while deflate filled the whole buffer,
  // since it may then have more to give.
  std::vector<unsigned char> out(1 << 16);
  // The filler is fed from one 1 MiB block. A 3 MiB body after a 15-byte head takes pieces of 1
  // MiB, 1 MiB and 1 MiB minus 15 bytes, so the whole body is never held uncoded.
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
  // The head is cut to `length`, so the body never passes it. A length of 5 gives "<html" and no
  // filler at all.
  const std::string_view start = head.substr(0, length);
  feed(start, Z_NO_FLUSH);
  for (std::size_t fed = start.size(); fed < length;) {
    const std::size_t now = std::min(block.size(), length - fed);
    fed += now;
    feed(std::string_view(block).substr(0, now), Z_NO_FLUSH);
  }
  // Finishing with no further input flushes what deflate still holds and writes the gzip trailer.
  feed({}, Z_FINISH);
  deflateEnd(&stream);
  return coded;
}

HttpsTestServer::Resource page(std::string body, HttpsTestServer::Delivery delivery, std::chrono::milliseconds pause) {
  return {200, std::move(body), std::nullopt, delivery, std::nullopt, "text/html", pause};
}

// A PNG chunk: its length, type, data and the CRC of type and data.
std::string pngChunk(std::string_view type, std::string_view data) {
  std::string chunk;
  const auto bigEndian = [&chunk](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((value >> shift) & 0xFF);
  };
  bigEndian(static_cast<std::uint32_t>(data.size()));
  chunk.append(type).append(data);
  // The CRC covers the type and the data but not the four length bytes in front of them, hence the
  // offset of 4.
  const auto crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(chunk.size() - 4));
  bigEndian(static_cast<std::uint32_t>(crc));
  return chunk;
}

}  // namespace

std::string pieceOfAnAnswerWithoutEnd(std::size_t size) {
  std::string piece;
  while (piece.size() < size) piece += "<p>an answer without end</p>\n";
  return piece;
}

HttpsTestServer::Resource answerWithoutEnd(std::chrono::milliseconds pause) {
  return page(pieceOfAnAnswerWithoutEnd(100000), HttpsTestServer::Delivery::Endless, pause);
}

HttpsTestServer::Resource answerAskingForImages(std::chrono::milliseconds pause) {
  HttpsTestServer::Resource answer = page("", HttpsTestServer::Delivery::Endless, pause);
  // Piece n opens with an image whose address ends in ?n, so every piece names a different
  // address, followed by 64 KiB of page text.
  answer.nthBody = [piece = pieceOfAnAnswerWithoutEnd(64 << 10)](std::size_t n) {
    return "<img src=\"" + std::string(kImagePath) + "?" + std::to_string(n) + "\">" + piece;
  };
  return answer;
}

HttpsTestServer::Resource tinyImage() {
  return {200, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>", std::nullopt,
          HttpsTestServer::Delivery::Whole, std::nullopt, "image/svg+xml"};
}

HttpsTestServer::Resource gzipAnswerInflatingTo(std::size_t inflated) {
  HttpsTestServer::Resource answer =
      page(gzipBody("<html><body><p>", 'x', inflated), HttpsTestServer::Delivery::Whole, std::chrono::milliseconds(0));
  answer.contentEncoding = "gzip";
  return answer;
}

HttpsTestServer::Resource noisePicture(std::size_t size) {
  constexpr std::uint32_t kWidth = 1024;
  // The height is size / 3072 + 1, so the pixel bytes always exceed `size`. For example, a size of
  // 10000 gives 4 rows, which is 12288 pixel bytes plus 4 filter bytes.
  const auto height = static_cast<std::uint32_t>(size / (kWidth * 3) + 1);
  std::string rows;
  // A fixed seed makes the picture the same on every run.
  std::minstd_rand noise(75);
  for (std::uint32_t y = 0; y < height; ++y) {
    rows += '\0';  // no filter
    for (std::uint32_t x = 0; x < kWidth * 3; ++x) rows += static_cast<char>(noise() & 0xFF);
  }
  // compressBound is the most that compress2 can write. The string is cut to the coded size once
  // compress2 has reported it.
  std::string coded(compressBound(static_cast<uLong>(rows.size())), '\0');
  uLongf codedSize = static_cast<uLongf>(coded.size());
  if (compress2(reinterpret_cast<Bytef*>(coded.data()), &codedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("zlib cannot code the picture");
  }
  coded.resize(codedSize);
  std::string header;
  for (const std::uint32_t value : {kWidth, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
  }
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
  return {200, "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", coded) + pngChunk("IEND", ""),
          std::nullopt, HttpsTestServer::Delivery::Whole, std::nullopt, "image/png"};
}

}  // namespace skelby::test
