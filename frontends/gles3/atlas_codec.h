#pragma once
// The glyph atlas packed into the program: a distance field changes slowly,
// so each texel is predicted from its left, upper and upper-left neighbours
// (their gradient, clamped to 0 … 255) and only the prediction error is kept,
// Huffman-coded, with runs of exact predictions (the empty space between
// glyphs, the straight ramps) as single symbols. Lossless: the unpacked atlas
// is the baked one byte for byte, about a quarter of its size packed.
//
// font_bake packs at build time (and checks the round trip); the program
// unpacks once, the first time the font is used.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skipline::gfx {

// Prediction errors 0 … 255, then runs of 2, 4, 8 … 2^16 exact predictions.
inline constexpr int kAtlasRunSymbols = 16;
inline constexpr int kAtlasSymbols = 256 + kAtlasRunSymbols;
inline constexpr int kAtlasMaxCodeLength = 20;

struct PackedAtlas {
  std::vector<uint8_t> codeLengths;  // kAtlasSymbols entries, 0 for unused symbols
  std::vector<uint8_t> bits;         // the symbols' codes, first bit highest
};

PackedAtlas PackAtlas(const uint8_t* pixels, int width, int height);

// Unpacks width × height texels into `out`; false for data that does not
// decode to exactly that many.
bool UnpackAtlas(const uint8_t* codeLengths, const uint8_t* bits, size_t bitBytes, int width, int height,
                 std::vector<uint8_t>& out);

}  // namespace skipline::gfx
