/*
 * Reckons the arithmetic of an image's layout: Adam7 pass sizes from kPasses, line and total data
 * sizes, and the colour of one grey or palette sample.
 */
#include "media/png_layout.h"

#include <limits>

namespace media {

namespace {

// The factor that stretches a grey sample of this depth to 0..255: 1×255, 3×85 and 15×17 all give
// 255.
std::uint8_t GreyScale(int depth) {
  switch (depth) {
    case 1: return 255;
    case 2: return 85;
    case 4: return 17;
    default: return 1;
  }
}

}  // namespace

// Rounds up to whole bytes: 5 pixels at 1 bit give (5+7)/8 = 1 byte.
std::int64_t CalcRowBytes(std::int64_t pixels, int bitsPerPixel) { return (pixels * bitsPerPixel + 7) / 8; }

std::int64_t PassColumns(std::int64_t width, int pass) {
  const AdamPass& p = kPasses[pass];
  // Width 5 in pass 2 (origin 4, step 8): 5/8 = 0, and the remainder 5 exceeds 4, so there is 1
  // column.
  return width / p.xStep + (width % p.xStep > p.xOrigin ? 1 : 0);
}

std::int64_t PassLines(std::int64_t height, int pass) {
  const AdamPass& p = kPasses[pass];
  return height / p.yStep + (height % p.yStep > p.yOrigin ? 1 : 0);
}

std::int64_t CalcRawDataSize(const PngInfo& info) {
  const int bits = info.BitsPerPixel();
  if (bits == 0 || info.width < 1 || info.height < 1) return 0;
  std::int64_t total = 0;
  const int firstPass = info.interlace == 1 ? 1 : kWholeImagePass;
  const int lastPass = info.interlace == 1 ? 7 : kWholeImagePass;
  for (int pass = firstPass; pass <= lastPass; ++pass) {
    const std::int64_t columns = PassColumns(info.width, pass);
    const std::int64_t lines = PassLines(info.height, pass);
    if (columns == 0 || lines == 0) continue;  // an empty pass has no filter bytes either
    total += lines * (CalcRowBytes(columns, bits) + 1);
  }
  // Totals above INT32_MAX come back as 0, the documented overflow answer.
  return total > std::numeric_limits<std::int32_t>::max() ? 0 : total;
}

std::uint32_t PixelColor(const PngInfo& info, int samplePosition, std::uint8_t sourceByte, bool rgbOrder) {
  const int depth = info.bitDepth;
  std::uint32_t value = sourceByte;
  if (depth < 8) {
    const std::uint32_t mask = (1u << depth) - 1;
    if (samplePosition >= 0) {
      // With depth 2 and samplePosition 1, the shift is 4 and the mask 3, which picks bits 5..4.
      value = (value >> (8 - depth * (samplePosition + 1))) & mask;
    } else if (info.colorType != kPalette) {
      value &= mask;  // a whole grey byte can only mean its low bits
    }
  }
  std::uint32_t r, g, b;
  if (info.colorType == kPalette) {
    const std::size_t at = std::size_t(value) * 3;
    // Requires all three bytes of the entry to lie inside the palette.
    if (at + 2 < info.palette.size()) {
      r = info.palette[at];
      g = info.palette[at + 1];
      b = info.palette[at + 2];
    } else {
      r = g = b = 0;
    }
  } else {
    r = g = b = value * GreyScale(depth);
  }
  return rgbOrder ? (r << 16) | (g << 8) | b : (b << 16) | (g << 8) | r;
}

}  // namespace media
