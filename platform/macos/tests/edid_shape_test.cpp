/*
 * Checks two helpers: the reader of 128-byte display identification blocks and the splitter that
 * turns a picture's opaque pixels into rectangles. sampleEdid builds a valid block by hand and the
 * tests then damage copies of it, while runsOf feeds the splitter an ASCII picture where '#' is
 * opaque.
 */
#include "macos/Edid.h"
#include "macos/ShapeRuns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <vector>

namespace macos {
namespace {

// A minimal EDID block: maker "DEL" (0x10AC), product 0xA0C4, serial 0x3030424C,
// 52 x 32 cm basic size, a detailed timing of 518 x 324 mm and a name.
std::vector<std::uint8_t> sampleEdid(bool withTiming = true) {
  std::vector<std::uint8_t> b(128, 0);
  const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(b.data(), header, sizeof header);
  b[8] = 0x10, b[9] = 0xAC;
  b[10] = 0xC4, b[11] = 0xA0;
  b[12] = 0x4C, b[13] = 0x42, b[14] = 0x30, b[15] = 0x30;
  b[21] = 52, b[22] = 32;
  if (withTiming) {
    b[54] = 0x01, b[55] = 0x1D;        // a pixel clock marks a timing
    b[54 + 12] = 518 & 0xFF;
    b[54 + 13] = 324 & 0xFF;
    // Sizes above 255 keep their high bits in one shared byte, width in the upper nibble: 518 >> 8
    // = 2 and 324 >> 8 = 1 give 0x21, beside the low bytes 6 and 68.
    b[54 + 14] = ((518 >> 8) << 4) | (324 >> 8);
  }
  const std::uint8_t name[] = {0, 0, 0, 0xFC, 0, 'D', 'E', 'L', 'L', ' ', 'U', '2', '4', '1', '5', 0x0A, ' ', ' '};
  std::memcpy(&b[72], name, sizeof name);
  // The last byte makes all 128 bytes sum to 0 modulo 256; when the rest already sums to a
  // multiple of 256, the 256 wraps to 0 in the cast.
  b[127] = static_cast<std::uint8_t>(256 - std::accumulate(b.begin(), b.end() - 1, 0u) % 256);
  return b;
}

TEST(edid, reads_maker_product_serial_name_and_size) {
  const auto identity = parseEdid(sampleEdid());
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->vendorNumber, 0x10ACu);
  EXPECT_EQ(identity->modelNumber, 0xA0C4u);
  EXPECT_EQ(identity->serialNumber, 0x3030424Cu);
  EXPECT_EQ(identity->name, "DELL U2415");
  EXPECT_EQ(identity->widthMM, 518);
  EXPECT_EQ(identity->heightMM, 324);
}

TEST(edid, falls_back_to_the_basic_size_in_centimetres) {
  const auto identity = parseEdid(sampleEdid(false));
  ASSERT_TRUE(identity);
  // With no detailed timing, the basic size of 52 by 32 cm is used, scaled to millimetres.
  EXPECT_EQ(identity->widthMM, 520);
  EXPECT_EQ(identity->heightMM, 320);
}

TEST(edid, refuses_short_damaged_or_foreign_blocks) {
  auto edid = sampleEdid();
  // 127 bytes is one short of a full block.
  EXPECT_FALSE(parseEdid(std::span(edid).first(127)));
  auto badSum = edid;
  // Flipping one bit breaks the checksum and nothing else.
  badSum[20] ^= 1;
  EXPECT_FALSE(parseEdid(badSum));
  auto badHeader = edid;
  badHeader[0] = 1;
  // Raising byte 0 by one and lowering the checksum by one keeps the sum valid, so only the header
  // makes the block foreign.
  badHeader[127] = static_cast<std::uint8_t>(badHeader[127] - 1);
  EXPECT_FALSE(parseEdid(badHeader));
}

std::vector<base::IntRect> runsOf(const std::vector<const char*>& rows) {
  const int width = static_cast<int>(std::strlen(rows[0]));
  // Each '#' reads as alpha 255 and anything else as 0; the width is taken from the first row.
  return opaqueRuns(width, static_cast<int>(rows.size()), [&](int x, int y) { return rows[y][x] == '#' ? 255 : 0; });
}

TEST(shape_runs, covers_exactly_the_visible_pixels) {
  const std::vector<const char*> rows = {
      "..##..",
      ".####.",
      ".####.",
      "#....#",
  };
  const auto rects = runsOf(rows);
  // Counting how often each pixel is covered catches overlapping rectangles as well as gaps.
  std::vector<std::vector<int>> covered(rows.size(), std::vector<int>(6, 0));
  for (const base::IntRect& r : rects) {
    for (int y = r.y(); y < r.maxY(); ++y) {
      for (int x = r.x(); x < r.maxX(); ++x) ++covered[y][x];
    }
  }
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(covered[y][x], rows[y][x] == '#' ? 1 : 0) << x << "," << y;
  }
  // Row 0 gives one run, rows 1 and 2 have the same run and merge into one rectangle, and row 3
  // gives two runs, four in all.
  EXPECT_EQ(rects.size(), 4u) << "the two equal middle rows share one rectangle";
}

TEST(shape_runs, handles_empty_full_and_byte_pictures) {
  EXPECT_TRUE(runsOf({"....", "...."}).empty());
  EXPECT_EQ(runsOf({"###", "###"}), (std::vector<base::IntRect>{{0, 0, 3, 2}}));
  // RGBA rows with padding at the end of each row; alpha last.
  const std::uint8_t rgba[] = {0, 0, 0, 0,    9, 9, 9, 1,   0xEE, 0xEE,
                               0, 0, 0, 255,  0, 0, 0, 0,   0xEE, 0xEE};
  // Rows are 10 bytes, two 4-byte pixels plus two padding bytes that are never read; an alpha of 1
  // already counts as opaque, so pixel (1,0) and pixel (0,1) each give a 1 by 1 rectangle.
  EXPECT_EQ(opaqueRuns(rgba, 2, 2, 10, 4, 3), (std::vector<base::IntRect>{{1, 0, 1, 1}, {0, 1, 1, 1}}));
}

}  // namespace
}  // namespace macos
