#pragma once
// The layout the image description implies, which the chunk readers and
// the decoding pipeline both reckon with: the Adam7 passes, the bytes of a
// line and of the whole inflated data, and the colour of one grey or
// palette sample.

#include "media/png_chunks.h"

#include <array>
#include <cstdint>

namespace media {

// One Adam7 pass; index 8 stands for the whole image of a plain file.
struct AdamPass {
  int xOrigin, yOrigin, xStep, yStep, blockWidth, blockHeight;
};
inline constexpr std::array<AdamPass, 9> kPasses{{
    {0, 0, 1, 1, 1, 1},  // unused index 0
    {0, 0, 8, 8, 8, 8},
    {4, 0, 8, 8, 4, 8},
    {0, 4, 4, 8, 4, 4},
    {2, 0, 4, 4, 2, 4},
    {0, 2, 2, 4, 2, 2},
    {1, 0, 2, 2, 1, 2},
    {0, 1, 1, 2, 1, 1},
    {0, 0, 1, 1, 1, 1},
}};
inline constexpr int kWholeImagePass = 8;

// Bytes of a line of `pixels` pixels at `bitsPerPixel`.
std::int64_t CalcRowBytes(std::int64_t pixels, int bitsPerPixel);

// Columns and lines of one pass (8: the whole image).
std::int64_t PassColumns(std::int64_t width, int pass);
std::int64_t PassLines(std::int64_t height, int pass);

// Bytes the inflated data must hold; 0 when the arithmetic overflows.
// A pass without columns or without lines holds no bytes at all.
std::int64_t CalcRawDataSize(const PngInfo& info);

// The colour (0x00RRGGBB with rgbOrder, else 0x00BBGGRR) of one grey or
// palette sample. samplePosition is the sample's index inside its byte (most
// significant first) for bit depths below 8, or -1 for a whole byte. A
// palette index without an entry is black.
std::uint32_t PixelColor(const PngInfo& info, int samplePosition, std::uint8_t sourceByte, bool rgbOrder);

}  // namespace media
