// Packing and unpacking the glyph atlas (see atlas_codec.h).
#include "frontends/gles3/atlas_codec.h"

#include <algorithm>
#include <array>
#include <queue>

namespace skipline::gfx {
namespace {

// Neighbours outside the image count as 0. Only texels earlier in row order are read, so the
// unpacker, filling in that order, makes the same predictions. Left 100, up 110 and upper-left 105
// predict 105.
int Predict(const uint8_t* img, int width, int x, int y) {
  const int left = x > 0 ? img[size_t(y) * size_t(width) + size_t(x - 1)] : 0;
  const int up = y > 0 ? img[size_t(y - 1) * size_t(width) + size_t(x)] : 0;
  const int upLeft = x > 0 && y > 0 ? img[size_t(y - 1) * size_t(width) + size_t(x - 1)] : 0;
  return std::clamp(left + up - upLeft, 0, 255);
}

// Huffman code lengths for the symbol counts, none longer than the limit
// (rare symbols are made less rare until the tree is shallow enough).
std::vector<uint8_t> CodeLengths(std::vector<uint64_t> counts) {
  const int n = int(counts.size());
  std::vector<uint8_t> lengths(counts.size(), 0);
  for (;;) {
    struct Node {
      uint64_t count;
      int index;
    };
    auto heavier = [](const Node& a, const Node& b) {
      // The lightest node comes out first; ties go by index, so equal counts give the same lengths
      // on every run.
      return a.count != b.count ? a.count > b.count : a.index > b.index;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
    // Up to n leaves need at most n - 1 joining nodes, numbered from n on, so 2n slots are enough.
    std::vector<int> parent(size_t(2 * n), -1);
    for (int s = 0; s < n; ++s)
      if (counts[size_t(s)] > 0) queue.push({counts[size_t(s)], s});
    if (queue.size() == 1) {  // one symbol alone still needs a one-bit code
      lengths[size_t(queue.top().index)] = 1;
      return lengths;
    }
    int next = n;
    while (queue.size() > 1) {
      Node a = queue.top();
      queue.pop();
      Node b = queue.top();
      queue.pop();
      parent[size_t(a.index)] = parent[size_t(b.index)] = next;
      queue.push({a.count + b.count, next++});
    }
    int longest = 0;
    for (int s = 0; s < n; ++s) {
      if (counts[size_t(s)] == 0) continue;
      int depth = 0;
      // A symbol's code length is its number of steps up to the root, whose parent is -1.
      for (int p = parent[size_t(s)]; p >= 0; p = parent[size_t(p)]) ++depth;
      lengths[size_t(s)] = uint8_t(depth);
      longest = std::max(longest, depth);
    }
    if (longest <= kAtlasMaxCodeLength) return lengths;
    // Halving flattens the ratios between counts: 1000 becomes 501 while 1 stays 1. Used symbols
    // never drop to 0, which would leave them without a code.
    for (uint64_t& c : counts)
      if (c > 0) c = c / 2 + 1;
  }
}

// Canonical codes: shorter first, then by symbol.
std::vector<uint32_t> Codes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size(), 0);
  uint32_t code = 0;
  for (int len = 1; len <= kAtlasMaxCodeLength; ++len) {
    for (size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == len) codes[s] = code++;
    code <<= 1;
  }
  return codes;
}

// The symbols of one image, in order.
std::vector<int> Symbols(const uint8_t* pixels, int width, int height) {
  std::vector<int> out;
  int run = 0;
  auto flushRun = [&] {
    // A run is split greedily into powers of two, largest first: 7 becomes 257 (four), 256 (two)
    // and a plain 0 (one). Runs beyond 2^16 repeat the largest symbol.
    for (int k = kAtlasRunSymbols; k >= 1 && run > 1; --k)
      while (run >= (1 << k)) {
        out.push_back(256 + k - 1);
        run -= 1 << k;
      }
    if (run == 1) out.push_back(0);
    run = 0;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The error wraps modulo 256 to fit a byte: texel 3 predicted as 10 gives 249, and unpacking
      // gets (10 + 249) & 255 = 3 back.
      const int error = (pixels[size_t(y) * size_t(width) + size_t(x)] - Predict(pixels, width, x, y)) & 255;
      if (error == 0) {
        ++run;
        continue;
      }
      flushRun();
      out.push_back(error);
    }
  flushRun();
  return out;
}

}  // namespace

PackedAtlas PackAtlas(const uint8_t* pixels, int width, int height) {
  const std::vector<int> symbols = Symbols(pixels, width, height);
  std::vector<uint64_t> counts(kAtlasSymbols, 0);
  for (int s : symbols) ++counts[size_t(s)];
  PackedAtlas packed;
  packed.codeLengths = CodeLengths(counts);
  const std::vector<uint32_t> codes = Codes(packed.codeLengths);
  uint32_t acc = 0;
  int held = 0;
  for (int s : symbols) {
    const int len = packed.codeLengths[size_t(s)];
    for (int b = len - 1; b >= 0; --b) {
      acc = (acc << 1) | ((codes[size_t(s)] >> b) & 1u);
      if (++held == 8) {
        packed.bits.push_back(uint8_t(acc));
        acc = 0;
        held = 0;
      }
    }
  }
  // The last byte is filled up with zero bits at its low end: a leftover 101 is stored as
  // 10100000.
  if (held > 0) packed.bits.push_back(uint8_t(acc << (8 - held)));
  return packed;
}

// `codeLengths` must have kAtlasSymbols entries. Data that fails partway leaves `out` full-sized
// but only partly decoded, so it is usable only after true.
bool UnpackAtlas(const uint8_t* codeLengths, const uint8_t* bits, size_t bitBytes, int width, int height,
                 std::vector<uint8_t>& out) {
  if (width <= 0 || height <= 0) return false;
  // Canonical decoding tables: per length, the first code and where its symbols start.
  std::array<int, kAtlasMaxCodeLength + 2> count{}, offset{};
  std::array<uint32_t, kAtlasMaxCodeLength + 2> first{};
  std::vector<int> sorted;
  // Symbols are gathered by length, then by number, the same order in which Codes hands out codes;
  // a code's distance from the first of its length therefore finds its symbol.
  for (int len = 1; len <= kAtlasMaxCodeLength; ++len)
    for (int s = 0; s < kAtlasSymbols; ++s)
      if (codeLengths[s] == len) {
        ++count[size_t(len)];
        sorted.push_back(s);
      }
  for (int s = 0; s < kAtlasSymbols; ++s)
    if (codeLengths[s] > kAtlasMaxCodeLength) return false;
  uint32_t code = 0;
  int start = 0;
  for (int len = 1; len <= kAtlasMaxCodeLength; ++len) {
    first[size_t(len)] = code;
    offset[size_t(len)] = start;
    // For lengths 1, 2, 2 the first codes are 0 at length 1 and (0 + 1) << 1 = 2 at length 2,
    // matching Codes.
    code = (code + uint32_t(count[size_t(len)])) << 1;
    start += count[size_t(len)];
  }

  const size_t total = size_t(width) * size_t(height);
  out.assign(total, 0);
  size_t at = 0, bit = 0;
  const size_t bitCount = bitBytes * 8;
  auto put = [&](int error) {
    const int x = int(at % size_t(width)), y = int(at / size_t(width));
    out[at] = uint8_t((Predict(out.data(), width, x, y) + error) & 255);
    ++at;
  };
  while (at < total) {
    uint32_t c = 0;
    int symbol = -1;
    for (int len = 1; len <= kAtlasMaxCodeLength; ++len) {
      if (bit >= bitCount) return false;
      c = (c << 1) | ((bits[bit >> 3] >> (7 - (bit & 7))) & 1u);
      ++bit;
      const uint32_t index = c - first[size_t(len)];
      // When c is below the first code, the unsigned subtraction wraps, hence the separate test.
      // With lengths 1, 2, 2, the bits 11 fail at length 1 (index 1 of 1) and match at length 2 (3
      // - 2 = 1).
      if (c >= first[size_t(len)] && index < uint32_t(count[size_t(len)])) {
        symbol = sorted[size_t(offset[size_t(len)]) + index];
        break;
      }
    }
    if (symbol < 0) return false;
    if (symbol < 256) {
      put(symbol);
      continue;
    }
    const size_t run = size_t(1) << (symbol - 256 + 1);
    // Checked before writing, since put does not test `at` against the end of `out`.
    if (at + run > total) return false;
    for (size_t k = 0; k < run; ++k) put(0);
  }
  return true;
}

}  // namespace skipline::gfx
