// Screenshots' PNG files: read back chunk by chunk (every CRC checked),
// inflated and unfiltered, they give the very pixels written.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/desktop/offscreen/png_writer.h"

namespace {

// Reads four bytes, highest first, as PNG stores its numbers: 0, 0, 2, 28 give 2 * 256 + 28 = 540.
// The casts come before the shifts because a byte of 128 or more shifted by 24 would overflow an
// int.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The RGBA pixels of a PNG as the writer makes them (8-bit RGBA, any of the
// five row filters); empty on any fault, with the fault in `why`.
std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height, int& dataChunks, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  // The size is tested first, so a missing or tiny file, read as few or no bytes, ends here and is
  // never compared past its end.
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin()))
    return why = "signature", std::vector<uint8_t>{};
  std::vector<uint8_t> deflated;
  bool ended = false;
  dataChunks = 0;
  // A chunk is its data plus 12 bytes: length, type and CRC, four each. The condition keeps the
  // reads of length and type inside the file.
  for (size_t pos = 8; pos + 12 <= file.size() && !ended;) {
    const uint32_t size = Get32(&file[pos]);
    if (pos + 12 + size > file.size()) return why = "chunk past the end", std::vector<uint8_t>{};
    const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    const uint8_t* data = &file[pos + 8];
    // The CRC covers the type and the data but not the length. The inner call's result is carried
    // into the outer one, as if both were one block.
    if (crc32(crc32(0L, &file[pos + 4], 4), data, size) != Get32(data + size))
      return why = "CRC of " + type, std::vector<uint8_t>{};
    if (type == "IHDR") {
      width = int(Get32(data));
      height = int(Get32(data + 4));
      if (data[8] != 8 || data[9] != 6) return why = "not 8-bit RGBA", std::vector<uint8_t>{};
    } else if (type == "IDAT") {
      // The data chunks are pieces of a single zlib stream, cut at any byte, so they are joined
      // before inflating.
      deflated.insert(deflated.end(), data, data + size);
      ++dataChunks;
    } else if (type == "IEND") {
      ended = true;
    }
    pos += 12 + size;
  }
  if (!ended) return why = "no end chunk", std::vector<uint8_t>{};
  const size_t stride = size_t(width) * 4;
  // Each row has one filter byte ahead of its pixels: 7x3 gives a stride of 28, 3 * 29 = 87 bytes
  // here and 84 in the result.
  std::vector<uint8_t> raw((stride + 1) * size_t(height));
  uLongf rawSize = uLongf(raw.size());
  // rawSize goes in as the room and comes back as the bytes written. Too much data makes the call
  // fail; too little shows in the comparison.
  if (uncompress(raw.data(), &rawSize, deflated.data(), uLong(deflated.size())) != Z_OK || rawSize != raw.size())
    return why = "inflate", std::vector<uint8_t>{};
  std::vector<uint8_t> out(stride * size_t(height));
  for (size_t y = 0; y < size_t(height); ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* r = &raw[y * (stride + 1) + 1];
    uint8_t* o = &out[y * stride];
    // Points into the finished rows, not the filtered ones, because the filters predict from
    // restored bytes. Rows must therefore be done from the top down.
    const uint8_t* up = y > 0 ? &out[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // The same channel in the pixel to the left, above, and above left; four bytes back is one
      // pixel. Neighbours outside the picture count as 0.
      const int a = i >= 4 ? o[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          // Paeth: the neighbour nearest to a + b - c, ties going to a, then b. With a = 10, b =
          // 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return why = "bad filter", std::vector<uint8_t>{};
      }
      // The sum wraps at 256, as the filter's subtraction did: 250 + 10 gives 4.
      o[i] = uint8_t(r[i] + predictor);
    }
  }
  return out;
}

// Smooth parts (long runs), hard edges and noise that does not compress, so
// the deflated data fills several chunks.
std::vector<uint8_t> Picture(int w, int h) {
  std::vector<uint8_t> p(size_t(w) * size_t(h) * 4);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // Unsigned arithmetic wraps, so the noise is the same on every run.
      seed = seed * 1664525u + 1013904223u;
      const bool noisy = y > h / 2;
      // The max keeps a picture one pixel wide from dividing by zero.
      q[0] = noisy ? uint8_t(seed >> 24) : uint8_t(x * 255 / std::max(1, w - 1));
      q[1] = noisy ? uint8_t(seed >> 16) : uint8_t(y * 3);
      q[2] = x < w / 3 ? 0 : 200;
      q[3] = noisy ? uint8_t(seed >> 8) : 255;
    }
  return p;
}

TEST(PngWriter, PixelsComeBackExactlyAtEverySize) {
  struct Case {
    int w, h;
    int minDataChunks;
  };
  for (const Case c : {Case{1, 1, 1}, Case{7, 3, 1}, Case{540, 960, 2}}) {
    const std::string path = ::testing::TempDir() + "skipline_png_" + std::to_string(c.w) + ".png";
    const std::vector<uint8_t> pixels = Picture(c.w, c.h);
    std::string error;
    ASSERT_TRUE(skipline::WritePng(path, c.w, c.h, pixels, error)) << error;
    int w = 0, h = 0, chunks = 0;
    std::string why;
    const std::vector<uint8_t> back = ReadPng(path, w, h, chunks, why);
    ASSERT_FALSE(back.empty()) << c.w << "x" << c.h << ": " << why;
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_GE(chunks, c.minDataChunks);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel vectors.
    EXPECT_TRUE(back == pixels) << c.w << "x" << c.h;
    std::remove(path.c_str());
  }
}

TEST(PngWriter, RefusesTooFewPixelsAndAnUnwritablePlace) {
  std::string error;
  // 4x4 RGBA needs 64 bytes; this is one short.
  EXPECT_FALSE(skipline::WritePng(::testing::TempDir() + "skipline_short.png", 4, 4, std::vector<uint8_t>(63), error));
  EXPECT_NE(error.find("too few pixels"), std::string::npos) << error;
  // Four bytes are enough for 1x1, so the place is the only thing to refuse.
  EXPECT_FALSE(skipline::WritePng("/nonexistent-folder/x.png", 1, 1, std::vector<uint8_t>(4), error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}

}  // namespace
