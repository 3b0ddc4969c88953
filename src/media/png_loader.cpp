// Loading a PNG file into a StdPNG: the file and memory sources, the chunk
// loop, the transparency decision, the bitmap and the pipeline (the image
// data is joined and inflated in png_inflate.cpp).

#include "media/png_picture.h"

#include "media/png_inflate.h"

#include "platform/recordfile.h"
#include "platform/ui.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>

namespace media {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::int64_t kMinimumFileBytes = 57;  // a file of 56 bytes or less cannot be a picture
constexpr std::int64_t kChunkFrameBytes = 12;   // length, type and CRC
// Deflate cannot expand a byte into more than 1032 (a 258-byte match coded
// in two bits); data that would have to do so is broken, and refusing it up
// front keeps a tiny file from asking for a huge buffer.
constexpr std::int64_t kMaxInflateRatio = 1032;
constexpr std::int64_t kInflateSlack = 64;

bool TypeIs(const std::uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

// The format marks a chunk that a picture cannot be shown without by an
// upper-case first letter (bit 5 of the first byte clear). Of those only
// the four known here may pass: an unknown one changes what the picture
// means, so skipping it would show something else.
bool IsUnknownCritical(const std::uint8_t* type) {
  return (type[0] & 0x20) == 0 && !TypeIs(type, "IHDR") && !TypeIs(type, "PLTE") && !TypeIs(type, "IDAT") &&
         !TypeIs(type, "IEND");
}

// A chunk's name as the user reads it; a byte that is no letter shows as "?".
QString ChunkName(const std::uint8_t* type) {
  QString name;
  for (int i = 0; i < 4; ++i) {
    const bool letter = (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
    name += letter ? QChar(type[i]) : QChar(u'?');
  }
  return name;
}

// The palette the bitmap is made with: the file's, cut or padded with black
// to one entry for every index the bit depth can hold; for a 2-bit grey
// picture the four greys its 4-bit bitmap shows.
std::vector<std::uint8_t> WorkingPalette(const PngInfo& info, const DibFormat& format) {
  std::vector<std::uint8_t> palette = info.palette;
  if (info.colorType == kPalette) {
    palette.resize(std::size_t(3) << info.bitDepth, 0);
  } else if (format.dibBits == 4 && info.bitDepth == 2 && palette.empty()) {
    palette = {0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF};
  }
  return palette;
}

}  // namespace

// A file read through a window: the small chunks and the image data's
// stretches are served from it, so that the file is read in a few large
// reads. A stretch larger than the window is read on its own.
class StdPNG::FileSource : public PngSource {
 public:
  explicit FileSource(const QString& name) : name_(name) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Open() {
    // A plain file on disk is read with the system's own calls: opening it
    // through QFile costs more than decoding a small picture. Anything else
    // (the program's embedded pictures, folders, files that cannot be
    // opened) goes through QFile, which also words the failures.
    if (!name_.isEmpty() && !name_.startsWith(QLatin1Char(':')) && !name_.contains(QChar(0))) {
      // Not blocking: a FIFO in a picture's place would wait for a writer.
      const int fd = ::open(QFile::encodeName(name_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      struct stat status {};
      if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        fd_ = fd;
        size_ = status.st_size;
        return true;
      }
      if (fd >= 0) ::close(fd);
      // Neither a file nor a folder (a FIFO, a device): never read.
      if (fd >= 0 && !S_ISDIR(status.st_mode)) {
        notPlain_ = true;
        return false;
      }
    }
    file_.emplace(name_);
    if (!file_->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
    size_ = file_->size();
    return true;
  }
  QString ErrorText() const {
    // The descriptions the user knows from the original's file errors.
    if (!QFileInfo::exists(name_)) return QStringLiteral("File not found");
    if (notPlain_) return QString::fromLatin1(platform::kNotAPlainFile);
    if (!file_) return {};
    if (file_->error() == QFileDevice::PermissionsError) return QStringLiteral("Permission denied");
    return file_->errorString();
  }
  std::int64_t Size() const override { return size_; }
  bool Read(std::int64_t position, std::int64_t count, std::span<const std::uint8_t>& bytes) override {
    if (count < 0 || position < 0 || count > size_ - position) return false;
    if (position >= windowStart_ && position + count <= windowStart_ + windowBytes_) {
      bytes = {window_.get() + (position - windowStart_), std::size_t(count)};
      return true;
    }
    try {
      if (count <= kWindowBytes) {
        // A small file needs no more than its own size.
        const std::int64_t capacity = std::min(kWindowBytes, size_);
        if (!window_) window_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(capacity));
        windowBytes_ = 0;
        const std::int64_t fill = std::min(capacity, size_ - position);
        if (!ReadAt(position, window_.get(), fill)) return false;
        windowStart_ = position;
        windowBytes_ = fill;
        bytes = {window_.get(), std::size_t(count)};
        return true;
      }
      large_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(count));
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!ReadAt(position, large_.get(), count)) return false;
    bytes = {large_.get(), std::size_t(count)};
    return true;
  }

 private:
  static constexpr std::int64_t kWindowBytes = 64 * 1024;

  bool ReadAt(std::int64_t position, std::uint8_t* out, std::int64_t count) {
    if (fd_ < 0) {
      if (file_->pos() != position && !file_->seek(position)) return false;
      return file_->read(reinterpret_cast<char*>(out), count) == count;
    }
    while (count > 0) {
      const ssize_t got = ::pread(fd_, out, std::size_t(count), off_t(position));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      position += got;
      count -= got;
    }
    return true;
  }

  QString name_;
  std::optional<QFile> file_;  // what is not a plain file, read through Qt
  int fd_ = -1;                // a plain file, read directly
  bool notPlain_ = false;      // the name is a FIFO or a device
  std::int64_t size_ = 0;
  std::unique_ptr<std::uint8_t[]> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowBytes_ = 0;
  std::unique_ptr<std::uint8_t[]> large_;  // a chunk larger than the window
};

class StdPNG::MemorySource : public PngSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int64_t Size() const override { return std::int64_t(bytes_.size()); }
  bool Stable() const override { return true; }
  bool Read(std::int64_t position, std::int64_t count, std::span<const std::uint8_t>& bytes) override {
    if (count < 0 || position < 0 || count > Size() - position) return false;
    bytes = bytes_.subspan(std::size_t(position), std::size_t(count));
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

bool StdPNG::LoadFile(const QString& fileName, std::int16_t checkCrc, std::int16_t useAlphaBlend,
                      std::uint8_t globalAlpha) {
  const LoadResult result = Load(fileName, checkCrc, useAlphaBlend, globalAlpha);
  if (result.ok()) return true;
  const PngMessage message = PngErrorMessage(result.error, result.detail);
  if (!message.text.isEmpty()) ui_.MsgBox(message.text, platform::vbExclamation, message.title);
  return false;
}

StdPNG::LoadResult StdPNG::Load(const QString& fileName, std::int16_t checkCrc, std::int16_t useAlphaBlend,
                                std::uint8_t globalAlpha) {
  if (state_ >= kLoading) return {PngError::Busy, {}};
  ResetImage();
  FileSource file(fileName);
  if (!file.Open()) return {PngError::FileAccess, file.ErrorText()};
  return LoadFrom(file, checkCrc, useAlphaBlend, globalAlpha);
}

StdPNG::LoadResult StdPNG::LoadFromMemory(std::span<const std::uint8_t> bytes, std::int16_t checkCrc,
                                          std::int16_t useAlphaBlend, std::uint8_t globalAlpha) {
  if (state_ >= kLoading) return {PngError::Busy, {}};
  ResetImage();
  MemorySource memory(bytes);
  return LoadFrom(memory, checkCrc, useAlphaBlend, globalAlpha);
}

StdPNG::LoadResult StdPNG::ReadChunks(PngSource& source, bool checkCrc, std::int64_t& rawSize, PngImageData& idat) {
  const std::int64_t fileSize = source.Size();
  std::int64_t position = sizeof(kSignature);
  for (;;) {
    // Length and type, then the data, then the CRC: the file is read in order.
    std::span<const std::uint8_t> bytes;
    if (!source.Read(position, 8, bytes)) return {PngError::Corrupted, {}};
    const std::uint32_t length = ReadBE32(bytes.data());
    std::uint8_t type[kChunkTypeBytes];
    std::memcpy(type, bytes.data() + 4, kChunkTypeBytes);
    // Lengths of 2^31 and more are not allowed by the format.
    if (length > std::uint32_t(std::numeric_limits<std::int32_t>::max())) return {PngError::Corrupted, {}};
    const std::int64_t chunkStart = position + 4;
    const std::int64_t dataStart = chunkStart + 4;
    position += std::int64_t(length) + kChunkFrameBytes;
    if (position > fileSize) return {PngError::Corrupted, {}};

    if (TypeIs(type, "IEND")) return {};
    if (IsUnknownCritical(type)) return {PngError::UnknownCriticalChunk, ChunkName(type)};
    if (length == 0) continue;
    if (TypeIs(type, "IDAT")) {
      // Only checked here: the pipeline reads the data again as it inflates.
      if (!info_.hasHeader) return {PngError::HeaderCorrupted, {}};
      uLong crc = crc32(crc32(0L, Z_NULL, 0), type, kChunkTypeBytes);
      for (std::int64_t done = 0; done < length;) {
        const std::int64_t count = source.Stable() ? length : std::min<std::int64_t>(length - done, kFileSlice);
        if (!source.Read(dataStart + done, count, bytes)) return {PngError::Corrupted, {}};
        crc = crc32(crc, bytes.data(), uInt(count));
        done += count;
      }
      if (!source.Read(dataStart + length, 4, bytes)) return {PngError::Corrupted, {}};
      if (std::uint32_t(crc) != ReadBE32(bytes.data())) return {PngError::IdatBadCrc, {}};
      idat.Add(dataStart, length);
      continue;
    }
    // Every other chunk not named here is ancillary (checked above) and skipped unread.
    static constexpr const char* kRead[] = {"IHDR", "PLTE", "tRNS", "bKGD", "tIME", "tEXt",
                                            "zTXt", "gAMA", "cHRM", "pHYs", "oFFs", "sRGB"};
    if (std::none_of(std::begin(kRead), std::end(kRead),
                     [&](const char* name) { return std::memcmp(type, name, kChunkTypeBytes) == 0; }))
      continue;

    // Type, data and CRC in one read.
    if (!source.Read(chunkStart, std::int64_t(length) + 8, bytes)) return {PngError::Corrupted, {}};
    Chunk chunk;
    chunk.typeAndData = bytes.first(std::size_t(length) + 4);
    chunk.storedCrc = ReadBE32(bytes.data() + length + 4);
    PngError error = PngError::None;
    if (TypeIs(type, "IHDR")) {
      error = ReadIHDR(info_, chunk, rawSize);
    } else if (TypeIs(type, "PLTE")) {
      error = ReadPLTE(info_, chunk);
    } else if (TypeIs(type, "tRNS")) {
      ReadTRNS(info_, chunk);
    } else if (TypeIs(type, "bKGD")) {
      ReadBKGD(info_, chunk, checkCrc);
    } else if (TypeIs(type, "tIME")) {
      ReadTIME(info_, chunk, checkCrc);
    } else if (TypeIs(type, "tEXt") || TypeIs(type, "zTXt")) {
      ReadText(info_, chunk, checkCrc);
    } else if (TypeIs(type, "gAMA")) {
      ReadGAMA(info_, chunk, checkCrc);
    } else if (TypeIs(type, "cHRM")) {
      ReadCHRM(info_, chunk, checkCrc);
    } else if (TypeIs(type, "pHYs")) {
      ReadPHYS(info_, chunk, checkCrc);
    } else if (TypeIs(type, "oFFs")) {
      ReadOFFS(info_, chunk, checkCrc);
    } else if (TypeIs(type, "sRGB")) {
      ReadSRGB(info_, chunk, checkCrc);
    }
    if (error != PngError::None) return {error, {}};
  }
}

StdPNG::LoadResult StdPNG::ReadImageStart(PngSource& source, bool checkCrc, std::int64_t& rawSize, PngImageData& idat) {
  std::span<const std::uint8_t> signature;
  if (source.Size() < kMinimumFileBytes || !source.Read(0, sizeof(kSignature), signature) ||
      !std::equal(signature.begin(), signature.end(), std::begin(kSignature)))
    return {PngError::NotPng, {}};
  const LoadResult chunks = ReadChunks(source, checkCrc, rawSize, idat);
  if (!chunks.ok()) return chunks;
  PngError error = info_.hasHeader ? PngError::None : PngError::HeaderCorrupted;
  if (error == PngError::None) error = CheckPalette(info_);
  if (error == PngError::None && idat.TotalBytes() == 0) error = PngError::NoImageData;
  return {error, {}};
}

ProgressiveDisplayArgs StdPNG::AnnounceTarget() {
  ProgressiveDisplayArgs target;
  if (progressiveDisplay_ < 4 && onProgessiveDisplay) {
    target.width = info_.width;
    target.height = info_.height;
    target.backColor = info_.fileBackground;
    target.hasTransparency = info_.colorType > kPalette || info_.HasKeyColor();
    target.interlaced = info_.interlace == 1;
    target.recommended = PrepareTransparency(nullptr, nullptr, true);
    onProgessiveDisplay(target);
  }
  return target;
}

bool StdPNG::MakeBitmaps(const ProgressiveDisplayArgs& target, DibTarget& dib) {
  const DibFormat format = GetDIBBitCount(info_, state_);
  holder_ = std::make_unique<stdPNGdata>();
  // Rows of a plain image are written whole by the pipeline, so only an
  // interlaced picture needs its bitmap cleared first.
  if (!holder_->CreateDIB(format.dibBits, info_.width, info_.height, WorkingPalette(info_, format), target.hDC,
                          info_.interlace == 1))
    return false;

  const int paintMode = state_ & kPaintModeMask;
  if (background_ != -1 || (paintMode != kPaintNoTarget && (format.dibBits == 32 || info_.interlace == 1))) {
    if (!holder_->CreateBackgroundDIB(target.hDC, target.x, target.y, info_.interlace == 1, background_))
      state_ |= kPaintNoTarget;  // painted once at the end instead
  }

  dib.bits = holder_->BitsPointer();
  dib.scanWidth = holder_->ScanWidth();
  dib.bitCount = holder_->BitCount();
  dib.blockBits = holder_->BlockBitsPointer();
  dib.blockScanWidth = stdPNGdata::CalcScanWidth(24, info_.width);
  dib.colorTable = holder_->ColorTable();
  return true;
}

void StdPNG::FinishPicture(const ProgressiveDisplayArgs& target, std::uint8_t globalAlpha) {
  if (background_ != -1) holder_->FlattenOntoBackground(globalAlpha);
  if (target.hDC != nullptr && target.hWnd != nullptr) {
    state_ &= std::uint16_t(~kDecoding);
    if ((state_ & kPaintNoTarget) || (state_ & kPaintModeMask) == 0) {
      holder_->Render(target.hDC, target.x, target.y, info_.width, info_.height, 0, 0, info_.width, info_.height,
                      nullptr, globalAlpha, target.hWnd);
    }
  }
  if (noOwnDc_) holder_->SetOwnDC(false);
}

StdPNG::LoadResult StdPNG::LoadFrom(PngSource& source, std::int16_t checkCrc, std::int16_t useAlphaBlend,
                                    std::uint8_t globalAlpha) {
  auto fail = [this](PngError error, const QString& detail = {}) {
    ResetImage();
    return LoadResult{error, detail};
  };

  std::int64_t rawSize = 0;
  PngImageData idat;
  const LoadResult start = ReadImageStart(source, checkCrc != 0, rawSize, idat);
  if (!start.ok()) return fail(start.error, start.detail);

  state_ = kLoading;
  if (onProgress) onProgress(0);

  // The image is inflated as it is decoded, a line at a time; data too
  // short for the size the header asks for is refused before anything is
  // made for it.
  if (rawSize > (idat.TotalBytes() + kInflateSlack) * kMaxInflateRatio || !idat.Start(source, rawSize))
    return fail(PngError::NotCompressedCorrectly);
  // A failure found before the data was inflated to its end is reported as
  // broken data when the data is broken too, as when it was inflated first.
  auto failUnlessBroken = [&](PngError other) {
    return fail(idat.Finish() ? other : PngError::NotCompressedCorrectly);
  };

  const ProgressiveDisplayArgs target = AnnounceTarget();
  PrepareTransparency(target.hDC, target.hWnd, false);
  if (globalAlpha < 255 || useAlphaBlend == -1) state_ |= kAlphaPainting;

  DibTarget dib;
  if (!MakeBitmaps(target, dib)) return failUnlessBroken(PngError::NoResources);
  const DecodeEvents events{onProgress, *holder_, target.hDC,  target.hWnd,
                            target.x,   target.y, background_, globalAlpha};
  bool decoded = false;
  try {
    decoded = info_.interlace == 1 ? DecodeInterlaced(info_, state_, idat, dib, events)
                                   : DecodeRows(info_, state_, idat, dib, events);
  } catch (const std::bad_alloc&) {
    return failUnlessBroken(PngError::NoResources);
  }
  if (!decoded) return failUnlessBroken(PngError::DecodeFailed);
  if (!idat.Finish()) return fail(PngError::NotCompressedCorrectly);

  FinishPicture(target, globalAlpha);
  state_ = 0;
  return {};
}

}  // namespace media
