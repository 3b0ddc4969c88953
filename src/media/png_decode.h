#pragma once
// The decoding pipeline: turns the inflated image data (one filter byte and
// the line's bytes per scan line, Adam7 passes one after another), read a
// line at a time, into the pixels of the picture holder's bitmap:
// unfiltering, the seven passes, conversion of every colour type and bit
// depth, transparency with premultiplied alpha, progress and progressive
// redraws. Also the text chunks as the Comments property reads them.

#include "media/png_chunks.h"
#include "media/png_layout.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QImage;
class QWidget;

namespace media {

class PngImageData;
class stdPNGdata;

// The state word of a StdPNG object.
enum PngState : std::uint16_t {
  kPaintNoTarget = 0x0001,  // nothing to paint on while decoding
  kPaintPerPass = 0x0002,   // redraw after every Adam7 pass
  kPaintBlocks = 0x0004,    // block-filling progressive display
  kPaintRows = 0x0008,      // redraw every 16 rows
  kPaintModeMask = 0x000F,
  kOpaque = 0x0010,         // the picture keeps no transparency
  kAlphaPainting = 0x0020,  // 32-bit so that it can be painted with a global alpha
  kLoading = 0x0800,
  kDecoding = 0x1000,
};

inline constexpr int kRowsPerBlock = 16;

struct DibFormat {
  int dibBits = 0;     // bits per pixel of the bitmap
  int dibBytes = 0;    // bytes per pixel of the bitmap (0 below 8 bits)
  int pngBits = 0;     // bits per pixel of the file
  int filterStep = 1;  // bytes of one whole pixel, at least 1
};

DibFormat GetDIBBitCount(const PngInfo& info, std::uint16_t state);

// The Paeth predictor of the PNG format.
inline std::uint8_t PaethPredictor(int left, int above, int upperLeft) {
  const int p = left + above - upperLeft;
  const int pa = p > left ? p - left : left - p;
  const int pb = p > above ? p - above : above - p;
  const int pc = p > upperLeft ? p - upperLeft : upperLeft - p;
  if (pa <= pb && pa <= pc) return std::uint8_t(left);
  if (pb <= pc) return std::uint8_t(above);
  return std::uint8_t(upperLeft);
}

// Undoes the filter of one line in place: `line` is the line's bytes after
// its filter byte, `above` the unfiltered line before it or null for the
// first line of an image or pass. False for an unknown filter type.
bool UnfilterLine(std::uint8_t filterType, std::uint8_t* line, const std::uint8_t* above, std::size_t lineBytes,
                  int filterStep);

// Where decoded pixels go: the holder's bitmap (top-down rows of scanWidth
// bytes) and, for block-filling display of an indexed bitmap, the 24-bit
// block bitmap.
struct DibTarget {
  std::uint8_t* bits = nullptr;
  std::int64_t scanWidth = 0;
  int bitCount = 0;
  std::uint8_t* blockBits = nullptr;
  std::int64_t blockScanWidth = 0;
  std::vector<std::uint32_t> colorTable;  // 0x00RRGGBB entries of an indexed bitmap
};

// The owner's side of decoding: its Progress event, and the progressive
// redraws of the picture holder onto the target the owner named.
struct DecodeEvents {
  const std::function<void(int percent)>& onProgress;  // may be empty
  stdPNGdata& holder;
  QImage* hDC;
  QWidget* hWnd;
  int x, y;
  std::int32_t background;  // the colour the picture is flattened onto, -1 for none
  std::uint8_t globalAlpha;

  void Progress(int percent) const;
  void RedrawRows(int firstRow, int rows, bool final, bool contiguous) const;
};

// Decodes the image a line at a time into the target: only two lines are
// held besides the bitmap. False on an unknown filter type or when the data
// runs short. Working memory that cannot be had throws std::bad_alloc.
bool DecodeRows(const PngInfo& info, std::uint16_t state, PngImageData& data, const DibTarget& dib,
                const DecodeEvents& events);
bool DecodeInterlaced(const PngInfo& info, std::uint16_t state, PngImageData& data, const DibTarget& dib,
                      const DecodeEvents& events);

// The NUL-terminated keyword at the start of a text chunk's data, looked for
// within its first 81 bytes and never past its end; empty when there is none.
QString ReadChunkKeyword(std::span<const std::uint8_t> data);

// All kept tEXt and zTXt chunks as "keyword: text" lines joined by CR LF.
QString ReadTextChunks(const std::vector<std::uint8_t>& textStore);

}  // namespace media
