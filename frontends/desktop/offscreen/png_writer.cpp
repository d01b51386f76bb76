// PNG output: signature, header, the deflated rows in data chunks, end.
#include "frontends/desktop/offscreen/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "platform/private_file.h"

namespace skipline {
namespace {

// Writes an RGBA image to disk as a PNG while holding only one filtered row and one block of
// compressed output in memory. WritePng checks the pixel count, opens the file and writes the
// signature and header, then feeds the rows through one zlib stream. Each time the output block
// fills, it goes out as a chunk through WriteChunk, which uses Put32 for its big-endian numbers. A
// single ok flag carries a failed write through to the end.
void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// One chunk: length, type, data, and the CRC of type and data.
bool WriteChunk(std::FILE* f, const char type[4], const uint8_t* data, size_t size) {
  uint8_t head[8];
  Put32(head, uint32_t(size));
  for (int i = 0; i < 4; ++i) head[4 + i] = uint8_t(type[i]);
  uLong crc = crc32(0L, head + 4, 4);
  if (size > 0) crc = crc32(crc, data, uInt(size));
  uint8_t tail[4];
  Put32(tail, uint32_t(crc));
  return std::fwrite(head, 1, 8, f) == 8 && (size == 0 || std::fwrite(data, 1, size, f) == size) &&
         std::fwrite(tail, 1, 4, f) == 4;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  if (width < 1 || height < 1 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = "too few pixels for a " + std::to_string(width) + "x" + std::to_string(height) + " image";
    return false;
  }
  platform::MakePrivateOutputFile(path);  // a picture of the player's progress
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write the image " + path;
    return false;
  }
  std::FILE* f = file.get();
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  uint8_t header[13];
  Put32(header, uint32_t(width));
  Put32(header + 4, uint32_t(height));
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering, one filter byte a row
  header[12] = 0;  // not interlaced
  bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && WriteChunk(f, "IHDR", header, sizeof header);

  // If the header could not be written, deflateInit is skipped and z stays zeroed; the row loop
  // then does not run, and deflateEnd merely returns an error.
  z_stream z{};
  if (ok && deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
    error = "zlib cannot start compressing";
    return false;
  }
  const size_t stride = size_t(width) * 4;
  std::vector<uint8_t> row(stride + 1);
  std::vector<uint8_t> out(size_t(1) << 18);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  // Writes out a full block, or with `all` a partly filled one, and empties the buffer. An empty
  // buffer writes no chunk.
  const auto drain = [&](bool all) {
    if (z.avail_out == 0 || (all && z.avail_out < out.size())) {
      ok = ok && WriteChunk(f, "IDAT", out.data(), out.size() - z.avail_out);
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
    }
  };
  for (int y = 0; ok && y <= height; ++y) {
    const bool last = y == height;
    if (!last) {
      const uint8_t* src = &rgba[size_t(y) * stride];
      row[0] = 1;  // "Sub": each byte less the same channel of the pixel to its left
      for (size_t i = 0; i < 4; ++i) row[1 + i] = src[i];
      // The subtraction wraps modulo 256: 5 after 250 is stored as 11, and a reader adding 250
      // gets 5 back.
      for (size_t i = 4; i < stride; ++i) row[1 + i] = uint8_t(src[i] - src[i - 4]);
      z.next_in = row.data();
      z.avail_in = uInt(row.size());
    }
    // A row is done when zlib has taken all its input, though its output may still be held inside.
    // The extra pass at y == height has no input and repeats until zlib reports the stream's end.
    for (;;) {
      const int r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (r == Z_STREAM_ERROR) ok = false;
      drain(false);
      if (!ok || (last ? r == Z_STREAM_END : z.avail_in == 0)) break;
    }
  }
  drain(true);
  deflateEnd(&z);
  ok = ok && WriteChunk(f, "IEND", nullptr, 0);
  // Pushes out stdio's buffered bytes while a failure can still be reported; FileCloser ignores
  // the result of fclose.
  if (std::fflush(f) != 0) ok = false;
  if (!ok) error = "cannot write the image " + path;
  return ok;
}

}  // namespace skipline
