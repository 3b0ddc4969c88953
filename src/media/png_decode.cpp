/*
 * Converts PNG image data, line by line, into a caller-owned bitmap and drives its progressive
 * display. DecodeRows and DecodeInterlaced read each filter byte and line from PngImageData, undo
 * the filter against the line above, and hand the line to a PassWriter. The PassWriter places it
 * in its bitmap row through a PixelConverter, whose conversion is picked once from colour type,
 * bit depth and bitmap bits. GetDIBBitCount chooses those bits from the header and state flags,
 * and both decoders refuse a DibTarget that disagrees or has rows too narrow. DecodeEvents reports
 * progress and asks the holder to redraw finished rows.
 */
#include "media/png_decode.h"

#include "media/picture_holder.h"
#include "media/png_inflate.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace media {

namespace {

// Alpha 255 with no colour, to be OR'ed into a packed 0xRRGGBB value.
constexpr std::uint32_t kOpaque32 = 0xFF000000u;

// x / 255 rounded down, exact for every product of two bytes.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// A premultiplied 32-bit bitmap pixel: blue, green, red, alpha in memory.
inline std::uint32_t Premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  // Opaque pixels skip the multiply; a fully transparent one comes out all zero.
  if (a == 255) return kOpaque32 | (r << 16) | (g << 8) | b;
  return (a << 24) | (Div255(r * a) << 16) | (Div255(g * a) << 8) | Div255(b * a);
}

// memcpy allows rows at any alignment.
inline void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The value of sample i of a line at a bit depth below 8.
inline std::uint8_t PackedSample(const std::uint8_t* src, std::int64_t i, int depth) {
  // Samples are packed from the most significant bit. Example: depth 2, i = 5 is bit 10, so byte 1
  // shifted right by 4 and masked with 3.
  const std::int64_t bit = i * depth;
  const int shift = 8 - depth - int(bit & 7);
  return std::uint8_t((src[bit >> 3] >> shift) & ((1 << depth) - 1));
}

// Stretches a grey sample to 0-255: 3 at 2 bits × 85 = 255, 15 at 4 bits × 17 = 255. At 8 and 16
// bits the factor is 1, 16-bit callers passing the high byte.
std::uint8_t GreyScale(int depth) {
  switch (depth) {
    case 1: return 255;
    case 2: return 85;
    case 4: return 17;
    default: return 1;
  }
}

#if defined(__SSE2__)
// Four RGBA pixels at a time into premultiplied BGRA. Samples of two bytes
// keep their high byte, which comes first.
template <int SampleBytes>
void RgbaToPremultipliedSse(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) {
  constexpr int kPixelBytes = 4 * SampleBytes;
  const __m128i zero = _mm_setzero_si128();
  // Lanes 3 and 7, the alpha lanes of the two pixels.
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  std::int64_t i = 0;
  auto half = [&](__m128i px) {
    // px: two pixels as 16-bit lanes r g b a r g b a.
    __m128i bgra = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // Alpha multiplies the colour; the alpha lane itself is multiplied by 255.
    alpha = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLane);
    // Products are at most 255 × 255 = 65025 and the rounding below adds at most 255, so no 16-bit
    // lane overflows; the steps are Div255, and the alpha lane gives a·255/255 = a back.
    __m128i x = _mm_mullo_epi16(bgra, alpha);
    x = _mm_add_epi16(x, _mm_add_epi16(_mm_set1_epi16(1), _mm_srli_epi16(x, 8)));
    return _mm_srli_epi16(x, 8);
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i* p = reinterpret_cast<const __m128i*>(src + kPixelBytes * i);
    __m128i lo, hi;
    if constexpr (SampleBytes == 1) {
      const __m128i v = _mm_loadu_si128(p);
      lo = half(_mm_unpacklo_epi8(v, zero));
      hi = half(_mm_unpackhi_epi8(v, zero));
    } else {
      const __m128i highBytes = _mm_set1_epi16(0x00FF);
      lo = half(_mm_and_si128(_mm_loadu_si128(p), highBytes));
      hi = half(_mm_and_si128(_mm_loadu_si128(p + 1), highBytes));
    }
    // packus saturates to bytes, which the values already fit; each step writes four pixels, 16
    // bytes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packus_epi16(lo, hi));
  }
  // The last one to three pixels go through the scalar Premultiplied, which gives the same values.
  for (; i < count; ++i) {
    const std::uint8_t* s = src + kPixelBytes * i;
    Store32(out + 4 * i, Premultiplied(s[0], s[SampleBytes], s[2 * SampleBytes], s[3 * SampleBytes]));
  }
}
#endif

#if defined(__x86_64__)
// Five RGB pixels at a time into BGR with one byte shuffle. Each step reads
// and writes 16 bytes, one past the five pixels; the last pixels, where
// that byte would lie outside the line, are swapped one by one.
__attribute__((target("ssse3"))) void RgbToBgrSsse3(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) {
  // Swaps bytes 0 and 2 of each of the five pixels and leaves byte 15 in place.
  const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  std::int64_t i = 0;
  // i + 6 <= count keeps the 16-byte load and store inside six pixels (18 bytes). Example: count
  // 11 runs steps at i = 0 and 5 and swaps pixel 10 alone.
  for (; i + 6 <= count; i += 5) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(v, swap));
  }
  for (; i < count; ++i) {
    out[3 * i] = src[3 * i + 2];
    out[3 * i + 1] = src[3 * i + 1];
    out[3 * i + 2] = src[3 * i];
  }
}
#endif

// How the samples of one line become bitmap pixels.
enum class Conversion {
  Indexed,        // grey or palette samples kept as indexes (1-, 4- and 8-bit bitmaps)
  Grey16ToIndex,  // the high byte of a 16-bit grey
  LutTo32,        // grey or palette samples of up to 8 bits, through a 256-entry table
  Grey16To32,
  Rgb8To32,
  Rgb16To32,
  Rgba8To32,
  Rgba16To32,
  GreyAlpha8To32,
  GreyAlpha16To32,
  Rgb8To24,
  Rgb16To24,
  Rgba8To24,  // alpha images with the opaque flag: the alpha sample is skipped
  Rgba16To24,
  GreyAlpha8To24,
  GreyAlpha16To24,
};

class PixelConverter {
 public:
  // A key colour applies only to grey and RGB images not drawn opaque; palette transparency goes
  // through the table instead.
  PixelConverter(const PngInfo& info, std::uint16_t state, int dibBits)
      : info_(info), depth_(info.bitDepth), dibBits_(dibBits) {
    opaque_ = (state & kOpaque) != 0;
    keyed_ = !opaque_ && info.HasKeyColor() && info.colorType != kPalette;
    const bool wide = depth_ == 16;
    switch (info.colorType) {
      case kGrey:
        if (dibBits == 32)
          conversion_ = wide ? Conversion::Grey16To32 : Conversion::LutTo32;
        else
          conversion_ = wide ? Conversion::Grey16ToIndex : Conversion::Indexed;
        break;
      case kPalette: conversion_ = dibBits == 32 ? Conversion::LutTo32 : Conversion::Indexed; break;
      case kRgb:
        if (dibBits == 32)
          conversion_ = wide ? Conversion::Rgb16To32 : Conversion::Rgb8To32;
        else
          conversion_ = wide ? Conversion::Rgb16To24 : Conversion::Rgb8To24;
        break;
      case kRgba:
        if (dibBits == 32)
          conversion_ = wide ? Conversion::Rgba16To32 : Conversion::Rgba8To32;
        else
          conversion_ = wide ? Conversion::Rgba16To24 : Conversion::Rgba8To24;
        break;
      case kGreyAlpha:
        if (dibBits == 32)
          conversion_ = wide ? Conversion::GreyAlpha16To32 : Conversion::GreyAlpha8To32;
        else
          conversion_ = wide ? Conversion::GreyAlpha16To24 : Conversion::GreyAlpha8To24;
        break;
      default: break;
    }
    if (conversion_ == Conversion::LutTo32) BuildLut();
  }

  // True when a line's bytes are the bitmap row's bytes unchanged.
  bool CopiesWholeLines() const { return dibBits_ < 24 && dibBits_ == depth_; }

  // Converts `count` pixels into consecutive bitmap pixels at `out`. For
  // bitmaps below 8 bits every pixel takes one byte here (its index).
  void ToPixels(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    switch (conversion_) {
      case Conversion::Indexed: ToIndexes(src, count, out); return;
      case Conversion::Grey16ToIndex:
        // Keeps the high byte of each big-endian sample as the 8-bit index.
        for (std::int64_t i = 0; i < count; ++i) out[i] = src[2 * i];
        return;
      case Conversion::LutTo32: LookUp32(src, count, out); return;
      case Conversion::Grey16To32: Grey16To32(src, count, out); return;
      case Conversion::Rgb8To32: Rgb8To32(src, count, out); return;
      case Conversion::Rgb16To32: Rgb16To32(src, count, out); return;
      case Conversion::Rgba8To32: Rgba8To32(src, count, out); return;
      case Conversion::Rgba16To32: Rgba16To32(src, count, out); return;
      case Conversion::GreyAlpha8To32:
        for (std::int64_t i = 0; i < count; ++i) {
          const std::uint8_t* s = src + 2 * i;
          // With opaque set the alpha sample is ignored; otherwise the grey is premultiplied by
          // it.
          Store32(out + 4 * i, Premultiplied(s[0], s[0], s[0], opaque_ ? 255 : s[1]));
        }
        return;
      case Conversion::GreyAlpha16To32:
        for (std::int64_t i = 0; i < count; ++i) {
          const std::uint8_t* s = src + 4 * i;
          Store32(out + 4 * i, Premultiplied(s[0], s[0], s[0], opaque_ ? 255 : s[2]));
        }
        return;
      case Conversion::Rgb8To24: Rgb8To24(src, count, out); return;
      case Conversion::Rgb16To24: ToBgr(src, count, out, 6, 2); return;
      case Conversion::Rgba8To24: ToBgr(src, count, out, 4, 1); return;
      case Conversion::Rgba16To24: ToBgr(src, count, out, 8, 2); return;
      case Conversion::GreyAlpha8To24:
        // Each grey fills blue, green and red alike; at 16 bits its high byte.
        for (std::int64_t i = 0; i < count; ++i) std::memset(out + 3 * i, src[2 * i], 3);
        return;
      case Conversion::GreyAlpha16To24:
        for (std::int64_t i = 0; i < count; ++i) std::memset(out + 3 * i, src[4 * i], 3);
        return;
    }
  }

 private:
  void ToIndexes(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    // At 8 bits the samples already are one index per byte.
    if (depth_ == 8)
      std::memcpy(out, src, std::size_t(count));
    else
      for (std::int64_t i = 0; i < count; ++i) out[i] = PackedSample(src, i, depth_);
  }

  void LookUp32(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    if (depth_ == 8) {
      for (std::int64_t i = 0; i < count; ++i) Store32(out + 4 * i, lut_[src[i]]);
    } else {
      for (std::int64_t i = 0; i < count; ++i) Store32(out + 4 * i, lut_[PackedSample(src, i, depth_)]);
    }
  }

  void Grey16To32(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* s = src + 2 * i;
      const std::uint32_t g = s[0];
      // The key is compared with the whole 16-bit sample, so a grey whose high byte matches but
      // low byte differs stays opaque; a keyed pixel becomes all zero.
      Store32(out + 4 * i, keyed_ && ReadBE16(s) == info_.keySamples[0] ? 0u : Premultiplied(g, g, g, 255));
    }
  }

  void Rgb8To32(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    // An 8-bit sample can't match a key sample above 255, so such a key becomes 0xFFFFFFFF, which
    // no 24-bit rgb equals.
    const bool keyed = keyed_ && info_.keySamples[0] < 256 && info_.keySamples[1] < 256 && info_.keySamples[2] < 256;
    const std::uint32_t key = keyed ? (std::uint32_t(info_.keySamples[0]) << 16) |
                                          (std::uint32_t(info_.keySamples[1]) << 8) | info_.keySamples[2]
                                    : 0xFFFFFFFFu;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* s = src + 3 * i;
      const std::uint32_t rgb = (std::uint32_t(s[0]) << 16) | (std::uint32_t(s[1]) << 8) | s[2];
      // kOpaque32 | rgb is what Premultiplied returns at alpha 255, without the call.
      Store32(out + 4 * i, rgb == key ? 0u : kOpaque32 | rgb);
    }
  }

  void Rgb16To32(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* s = src + 6 * i;
      const bool clear = keyed_ && ReadBE16(s) == info_.keySamples[0] && ReadBE16(s + 2) == info_.keySamples[1] &&
                         ReadBE16(s + 4) == info_.keySamples[2];
      // Keys are compared at 16 bits; the colour keeps each sample's high byte.
      Store32(out + 4 * i, clear ? 0u : Premultiplied(s[0], s[2], s[4], 255));
    }
  }

  void Rgba8To32(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
    if (opaque_) {
      for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* s = src + 4 * i;
        Store32(out + 4 * i, Premultiplied(s[0], s[1], s[2], 255));
      }
      return;
    }
#if defined(__SSE2__)
    RgbaToPremultipliedSse<1>(src, count, out);
#else
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* s = src + 4 * i;
      Store32(out + 4 * i, Premultiplied(s[0], s[1], s[2], s[3]));
    }
#endif
  }

  void Rgba16To32(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) const {
#if defined(__SSE2__)
    // The vector path handles only real alpha; opaque images, and builds without SSE2, take the
    // loop, where opaque_ picks the alpha.
    if (!opaque_) {
      RgbaToPremultipliedSse<2>(src, count, out);
      return;
    }
#endif
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* s = src + 8 * i;
      Store32(out + 4 * i, Premultiplied(s[0], s[2], s[4], opaque_ ? 255 : s[6]));
    }
  }

  static void Rgb8To24(const std::uint8_t* src, std::int64_t count, std::uint8_t* out) {
#if defined(__x86_64__)
    // SSSE3 is checked at run time, since only that function is compiled for it.
    if (__builtin_cpu_supports("ssse3")) {
      RgbToBgrSsse3(src, count, out);
      return;
    }
#endif
    ToBgr(src, count, out, 3, 1);
  }

  // Takes blue, green, red from the first byte of each sample, the high byte at 16 bits; a
  // pixelBytes above 3 × sampleBytes skips the alpha.
  static void ToBgr(const std::uint8_t* src, std::int64_t count, std::uint8_t* out, int pixelBytes, int sampleBytes) {
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* s = src + pixelBytes * i;
      std::uint8_t* d = out + 3 * i;
      d[0] = s[2 * sampleBytes];
      d[1] = s[sampleBytes];
      d[2] = s[0];
    }
  }

  // One entry for each value the depth allows (2 at 1 bit up to 256 at 8); the rest stay 0. Each
  // entry is the finished premultiplied pixel, a fully transparent one being 0.
  void BuildLut() {
    const int entries = 1 << std::min<int>(depth_, 8);
    lut_.fill(0);
    for (int v = 0; v < entries; ++v) {
      const std::uint32_t rgb = PixelColor(info_, -1, std::uint8_t(v), true);
      std::uint32_t alpha = 255;
      if (!opaque_) {
        // An index the palette does not hold is opaque black, whatever a
        // longer tRNS says about it.
        const std::size_t index = std::size_t(v);
        if (info_.colorType == kPalette && index < info_.transparency.size() && 3 * index + 2 < info_.palette.size())
          alpha = info_.transparency[index];
        // A grey key matches the raw sample before scaling: at 2 bits a key of 1 clears entry 1,
        // which would show as 85.
        if (keyed_ && info_.keySamples[0] == v) alpha = 0;
      }
      lut_[v] = alpha == 0 ? 0u : Premultiplied((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
    }
  }

  const PngInfo& info_;
  // Sample bit depth from the header, 1 to 16.
  int depth_;
  int dibBits_;
  bool opaque_ = false;
  bool keyed_ = false;
  Conversion conversion_ = Conversion::Indexed;
  // Filled only for LutTo32, indexed by sample value.
  std::array<std::uint32_t, 256> lut_{};
};

// The bytes one converted pixel takes in ToPixels' output.
int PixelBytes(int dibBits) { return dibBits >= 8 ? dibBits / 8 : 1; }

// ORs the index into place, so bits already set there stay set. Example: at 1 bit, x = 10 goes to
// byte 1 mask 0x20; at 4 bits, x = 3 to the low nibble of byte 1.
void PutPackedPixel(std::uint8_t* row, std::int64_t x, std::uint8_t index, int dibBits) {
  if (dibBits == 1) {
    row[x >> 3] = std::uint8_t(row[x >> 3] | ((index & 1) << (7 - (x & 7))));
  } else {
    row[x >> 1] = std::uint8_t(row[x >> 1] | ((index & 0x0F) << ((x & 1) ? 0 : 4)));
  }
}

// Packs one index per byte into a 4-bit row, high nibble first.
void PackNibbles(const std::uint8_t* indexes, std::int64_t count, std::uint8_t* row) {
  std::int64_t i = 0;
  for (; i + 1 < count; i += 2) row[i >> 1] = std::uint8_t((indexes[i] << 4) | (indexes[i + 1] & 0x0F));
  // An odd count leaves the last low nibble zero: indexes 1, 2, 3 become 0x12 0x30.
  if (i < count) row[i >> 1] = std::uint8_t(indexes[i] << 4);
}

// Converting unfiltered lines of one pass (or of the whole image) into the
// bitmap, and the block filling of progressive display.
class PassWriter {
 public:
  // scratch_ holds one whole converted line, one byte per pixel below 8 bits.
  PassWriter(const PngInfo& info, std::uint16_t state, const DibTarget& dib)
      : info_(info),
        dib_(dib),
        converter_(info, state, dib.bitCount),
        blocks_((state & kPaintModeMask) == kPaintBlocks),
        scratch_(std::size_t(std::int64_t(info.width) * PixelBytes(dib.bitCount))) {}

  // True when the bitmap's rows of a plain image are its lines unchanged.
  bool RowsAreLines() const { return converter_.CopiesWholeLines(); }

  // Converts unfiltered line j of a pass into its bitmap row.
  void ConvertLine(const std::uint8_t* src, int pass, std::int64_t j) {
    const AdamPass& p = kPasses[pass];
    const std::int64_t columns = PassColumns(info_.width, pass);
    const int bits = dib_.bitCount;
    const bool contiguous = p.xStep == 1;
    // Line j of a pass lies on row yOrigin + j·yStep; its pixel i on column xOrigin + i·xStep.
    const std::int64_t y = p.yOrigin + j * p.yStep;
    std::uint8_t* row = dib_.bits + y * dib_.scanWidth;
    // Three paths: a matching depth copies the raw bytes; a full-width line of 8 or more bits
    // converts straight into the row; anything else converts into scratch_ and is packed or
    // scattered. Block filling reads scratch_, hence the extra ToPixels here.
    if (contiguous && converter_.CopiesWholeLines()) {
      std::memcpy(row, src, std::size_t(CalcRowBytes(columns, bits)));
      if (blocks_ && pass < 7) {
        converter_.ToPixels(src, columns, scratch_.data());
        FillBlocks(pass, y);
      }
      return;
    }
    // Excluded when block filling, which needs the pixels in scratch_.
    if (contiguous && bits >= 8 && !blocks_) {
      converter_.ToPixels(src, columns, row);
      return;
    }
    converter_.ToPixels(src, columns, scratch_.data());
    if (contiguous && bits == 4) {
      PackNibbles(scratch_.data(), columns, row);
    } else {
      Scatter(row, p.xOrigin, p.xStep, columns);
    }
    // Block filling applies only to passes numbered below 7.
    if (blocks_ && pass < 7) FillBlocks(pass, y);
  }

 private:
  void Scatter(std::uint8_t* row, std::int64_t x0, std::int64_t step, std::int64_t columns) {
    const std::uint8_t* s = scratch_.data();
    switch (dib_.bitCount) {
      case 32:
        for (std::int64_t i = 0; i < columns; ++i) {
          // A fully transparent pixel is not written: it keeps what lies below.
          const std::uint32_t v = Load32(s + 4 * i);
          if ((v >> 24) != 0) Store32(row + 4 * (x0 + i * step), v);
        }
        return;
      case 24:
        for (std::int64_t i = 0; i < columns; ++i) std::memcpy(row + 3 * (x0 + i * step), s + 3 * i, 3);
        return;
      case 8:
        for (std::int64_t i = 0; i < columns; ++i) row[x0 + i * step] = s[i];
        return;
      default:
        for (std::int64_t i = 0; i < columns; ++i) PutPackedPixel(row, x0 + i * step, s[i], dib_.bitCount);
        return;
    }
  }

  // Paints each pixel of a pass over its block so that the picture fills in
  // coarse to fine.
  void FillBlocks(int pass, std::int64_t y) {
    const AdamPass& p = kPasses[pass];
    // At 24 or 32 bits blocks are painted into the bitmap itself; for indexed bitmaps into the
    // separate 24-bit blockBits through the colour table, and without that buffer not at all.
    const bool direct = dib_.bitCount >= 24;
    std::uint8_t* target = direct ? dib_.bits : dib_.blockBits;
    if (target == nullptr) return;
    const std::int64_t scan = direct ? dib_.scanWidth : dib_.blockScanWidth;
    const int outBytes = direct ? dib_.bitCount / 8 : 3;
    // Blocks are clipped at the image edges: one starting at x = 96 with blockWidth 8 in an image
    // 100 wide covers 4 pixels.
    const std::int64_t yEnd = std::min<std::int64_t>(y + p.blockHeight, info_.height);
    const std::int64_t columns = PassColumns(info_.width, pass);
    for (std::int64_t i = 0; i < columns; ++i) {
      std::uint8_t bgra[4] = {0, 0, 0, 255};
      if (direct) {
        std::memcpy(bgra, scratch_.data() + i * outBytes, std::size_t(outBytes));
        // Block previews are opaque even where the pixel has alpha.
        bgra[3] = 255;
      } else {
        const std::uint8_t index = scratch_[std::size_t(i)];
        // Table entries hold blue in the low byte; an index past the table paints black.
        const std::uint32_t rgb = index < dib_.colorTable.size() ? dib_.colorTable[index] : 0;
        bgra[0] = std::uint8_t(rgb);
        bgra[1] = std::uint8_t(rgb >> 8);
        bgra[2] = std::uint8_t(rgb >> 16);
      }
      const std::int64_t x = p.xOrigin + i * p.xStep;
      const std::int64_t xEnd = std::min<std::int64_t>(x + p.blockWidth, info_.width);
      for (std::int64_t by = y; by < yEnd; ++by) {
        std::uint8_t* row = target + by * scan;
        for (std::int64_t bx = x; bx < xEnd; ++bx) std::memcpy(row + bx * outBytes, bgra, std::size_t(outBytes));
      }
    }
  }

  const PngInfo& info_;
  const DibTarget& dib_;
  PixelConverter converter_;
  bool blocks_;
  std::vector<std::uint8_t> scratch_;
};

// The line being decoded and the one above it, each its filter byte and
// then its bytes; the two swap roles line by line.
class LinePair {
 public:
  // stride_ rounds the filter byte plus line up to a multiple of 64: a 100-byte line takes 128.
  // Both buffers start zeroed.
  explicit LinePair(std::int64_t lineBytes)
      : stride_(std::size_t(lineBytes + 1 + kPad) & ~std::size_t(kPad)), buffer_(2 * stride_) {}
  // The buffer for the next line; the one handed out before becomes Above.
  std::uint8_t* Next() {
    // current_ starts at 1, so the first call hands out buffer 0.
    current_ ^= 1;
    return buffer_.data() + current_ * stride_;
  }
  // The bytes (after the filter byte) of the line handed out before the current one.
  const std::uint8_t* Above() const { return buffer_.data() + (current_ ^ 1) * stride_ + 1; }

 private:
  static constexpr std::size_t kPad = 63;  // each line starts on its own cache line
  std::size_t stride_;
  std::vector<std::uint8_t> buffer_;
  std::size_t current_ = 1;
};

bool ValidTarget(const PngInfo& info, std::uint16_t state, const DibTarget& dib) {
  // The bitmap must have the bits GetDIBBitCount picks for the same state, and rows at least as
  // wide as the image.
  return dib.bits != nullptr && info.width > 0 && info.height > 0 &&
         GetDIBBitCount(info, state).dibBits == dib.bitCount && dib.scanWidth >= CalcRowBytes(info.width, dib.bitCount);
}

}  // namespace

// pngBits is one PNG pixel in bits; filterStep the byte distance filters look back, at least 1: 8
// for 16-bit RGBA, 1 for 2-bit grey.
DibFormat GetDIBBitCount(const PngInfo& info, std::uint16_t state) {
  DibFormat f;
  const int depth = info.bitDepth;
  const bool opaque = (state & kOpaque) != 0;
  f.pngBits = info.BitsPerPixel();
  f.filterStep = std::max(1, f.pngBits / 8);
  switch (info.colorType) {
    case kGrey:
    // 1 bit stays 1, 2 and 4 bits become 4, 8 and 16 bits become 8.
    case kPalette: f.dibBits = depth == 1 ? 1 : depth <= 4 ? 4 : 8; break;
    case kRgb: f.dibBits = 24; break;
    case kGreyAlpha:
    case kRgba: f.dibBits = opaque ? 24 : 32; break;
    default: return DibFormat{};
  }
  // Only the 32-bit bitmap carries the transparency a key colour needs.
  if (info.HasKeyColor() && !opaque) f.dibBits = 32;
  // Bit 1 joins the paint mode when the progressive background could not be
  // made; the bitmap chosen before that stays the same.
  const int paintMode = state & kPaintModeMask & ~kPaintNoTarget;
  // Alpha painting, and per-pass painting of an interlaced image, also force 32 bits.
  if ((state & kAlphaPainting) || (info.interlace == 1 && paintMode == kPaintPerPass)) f.dibBits = 32;
  // 0 for 1- and 4-bit bitmaps.
  f.dibBytes = f.dibBits / 8;
  return f;
}

// Bits rounded up to whole bytes: 10 pixels at 4 bits take 5 bytes, 3 pixels at 1 bit take 1.
std::int64_t CalcRowBytes(std::int64_t pixels, int bitsPerPixel) { return (pixels * bitsPerPixel + 7) / 8; }

std::int64_t PassColumns(std::int64_t width, int pass) {
  const AdamPass& p = kPasses[pass];
  // Counts the columns xOrigin, xOrigin + xStep, ... below width: width 13, step 8, origin 4 gives
  // 1 + 1 = 2 (4 and 12); width 3 gives 0, an empty pass.
  return width / p.xStep + (width % p.xStep > p.xOrigin ? 1 : 0);
}

std::int64_t PassLines(std::int64_t height, int pass) {
  const AdamPass& p = kPasses[pass];
  return height / p.yStep + (height % p.yStep > p.yOrigin ? 1 : 0);
}

// Size of the inflated data: each line's bytes plus its filter byte, over the seven passes of an
// interlaced image or the single whole-image pass. 0 means no pixels, an unknown pixel size or
// more than int32 max bytes.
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
  return total > std::numeric_limits<std::int32_t>::max() ? 0 : total;
}

// samplePosition >= 0 picks that packed sample of sourceByte from the high bits; -1 takes the byte
// as one value, masked to the depth for grey and used whole as a palette index. Example: depth 4,
// byte 0xAB gives 0xA at position 0, 0xB at 1.
std::uint32_t PixelColor(const PngInfo& info, int samplePosition, std::uint8_t sourceByte, bool rgbOrder) {
  const int depth = info.bitDepth;
  std::uint32_t value = sourceByte;
  if (depth < 8) {
    const std::uint32_t mask = (1u << depth) - 1;
    if (samplePosition >= 0) {
      value = (value >> (8 - depth * (samplePosition + 1))) & mask;
    } else if (info.colorType != kPalette) {
      value &= mask;  // a whole grey byte can only mean its low bits
    }
  }
  std::uint32_t r, g, b;
  if (info.colorType == kPalette) {
    const std::size_t at = std::size_t(value) * 3;
    if (at + 2 < info.palette.size()) {
      r = info.palette[at];
      g = info.palette[at + 1];
      b = info.palette[at + 2];
    } else {
      // An index past the palette is black.
      r = g = b = 0;
    }
  } else {
    r = g = b = value * GreyScale(depth);
  }
  // rgbOrder puts red high (0xRRGGBB); otherwise red goes low (0xBBGGRR).
  return rgbOrder ? (r << 16) | (g << 8) | b : (b << 16) | (g << 8) | r;
}

void DecodeEvents::Progress(int percent) const {
  // With no callback set nothing is reported.
  if (onProgress) onProgress(percent);
}

void DecodeEvents::RedrawRows(int firstRow, int rows, bool final, bool contiguous) const {
  // Forwards with the drawing context, position, background and alpha stored in the events.
  holder.RedrawRows(hDC, hWnd, x, y, firstRow, rows, final, contiguous, background, globalAlpha);
}

bool DecodeRows(const PngInfo& info, std::uint16_t state, PngImageData& data, const DibTarget& dib,
                const DecodeEvents& events) {
  // A mismatched or too narrow bitmap fails before any data is read.
  if (!ValidTarget(info, state, dib)) return false;
  const DibFormat format = GetDIBBitCount(info, state);
  const std::int64_t lineBytes = CalcRowBytes(info.width, format.pngBits);
  const std::int64_t height = info.height;
  const bool paintRows = (state & kPaintModeMask) == kPaintRows;
  PassWriter writer(info, state, dib);
  // Called after row y is unfiltered: at each multiple of kRowsPerBlock it reports y·100/height
  // and, when painting rows, redraws the block just ended, rows y − kRowsPerBlock to y − 1. For
  // 16-row blocks and height 40, rows 0-15 and 16-31 are redrawn here and 32-39 at the end.
  auto progress = [&](std::int64_t y) {
    if (y % kRowsPerBlock == 0 && y != 0) {
      events.Progress(int(y * 100 / height));
      if (paintRows) events.RedrawRows(int(y - kRowsPerBlock), kRowsPerBlock, false, true);
    }
  };
  if (writer.RowsAreLines()) {
    // Each line is inflated straight into its row and unfiltered there, the
    // row above being the line above.
    for (std::int64_t y = 0; y < height; ++y) {
      std::uint8_t* row = dib.bits + y * dib.scanWidth;
      std::uint8_t filterType = 0;
      // A short read ends decoding with false.
      if (!data.Read(&filterType, 1) || !data.Read(row, std::size_t(lineBytes))) return false;
      // The first row has no row above; later ones use the finished bitmap row before them, which
      // holds the unfiltered previous line byte for byte.
      if (!UnfilterLine(filterType, row, y == 0 ? nullptr : row - dib.scanWidth, std::size_t(lineBytes),
                        format.filterStep))
        return false;
      progress(y);
    }
  } else {
    LinePair lines(lineBytes);
    for (std::int64_t y = 0; y < height; ++y) {
      std::uint8_t* line = lines.Next();
      // Filter byte and line are read together, the byte landing at line[0].
      if (!data.Read(line, std::size_t(lineBytes + 1))) return false;
      if (!UnfilterLine(line[0], line + 1, y == 0 ? nullptr : lines.Above(), std::size_t(lineBytes), format.filterStep))
        return false;
      progress(y);
      // progress runs before conversion, but its redraw covers rows only up to y − 1, all
      // converted already.
      writer.ConvertLine(line + 1, kWholeImagePass, y);
    }
  }
  events.Progress(100);
  // The first row no progress redraw covered: height 40 with 16-row blocks gives 32, height 32
  // gives 16.
  const std::int64_t shown = (height - 1) / kRowsPerBlock * kRowsPerBlock;
  if (paintRows) events.RedrawRows(int(shown), int(height - shown), true, true);
  return true;
}

bool DecodeInterlaced(const PngInfo& info, std::uint16_t state, PngImageData& data, const DibTarget& dib,
                      const DecodeEvents& events) {
  if (!ValidTarget(info, state, dib)) return false;
  const DibFormat format = GetDIBBitCount(info, state);
  // No redraws when kPaintNoTarget is set or the paint mode is 0.
  const bool redraw = (state & kPaintNoTarget) == 0 && (state & kPaintModeMask) != 0;
  int lastPass = 0;
  // Found first so that only the last non-empty pass is redrawn as final.
  for (int pass = 1; pass <= 7; ++pass)
    if (PassColumns(info.width, pass) > 0 && PassLines(info.height, pass) > 0) lastPass = pass;
  PassWriter writer(info, state, dib);
  // Sized for a full-width line, the longest any pass has; the buffers serve every pass.
  LinePair lines(CalcRowBytes(info.width, format.pngBits));
  for (int pass = 1; pass <= 7; ++pass) {
    const std::int64_t columns = PassColumns(info.width, pass);
    const std::int64_t passLines = PassLines(info.height, pass);
    if (columns == 0 || passLines == 0) continue;
    // Each pass has its own line length from its column count.
    const std::int64_t lineBytes = CalcRowBytes(columns, format.pngBits);
    for (std::int64_t j = 0; j < passLines; ++j) {
      std::uint8_t* line = lines.Next();
      if (!data.Read(line, std::size_t(lineBytes + 1))) return false;
      // Each pass's first line has no line above, so an earlier pass's last line is never used.
      if (!UnfilterLine(line[0], line + 1, j == 0 ? nullptr : lines.Above(), std::size_t(lineBytes), format.filterStep))
        return false;
      writer.ConvertLine(line + 1, pass, j);
    }
    // Progress moves in sevenths: after pass 3 it reports 42.
    events.Progress(pass * 100 / 7);
    // The last pass that has pixels finishes the display, also when the
    // image is too small for pass 7.
    if (redraw) events.RedrawRows(kPasses[pass].yOrigin, kPasses[pass].yStep, pass == lastPass, false);
  }
  return true;
}

}  // namespace media
