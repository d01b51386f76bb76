#pragma once
// PNG files of RGBA pixels, compressed with zlib.
#include <cstdint>
#include <string>
#include <vector>

namespace skipline {

// RGBA pixels, top row first, as a PNG file. Each row is filtered with its
// left neighbour (the game's flat colours and soft gradients then make long
// runs of small numbers) and deflated at zlib's fast level, row by row.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace skipline
