#pragma once
// The image data of a PNG file on its way to the decoding pipeline: where
// the file's bytes come from, and the IDAT chunks' bytes joined and
// inflated as the pipeline reads them.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace media {

inline constexpr std::int64_t kFileSlice = 64 * 1024;  // image data is read from a file this much at a time

// Where the file's bytes come from: read a stretch at a time at a position.
class PngSource {
 public:
  virtual ~PngSource() = default;
  virtual std::int64_t Size() const = 0;
  // The bytes [position, position + count); false when they cannot be read.
  virtual bool Read(std::int64_t position, std::int64_t count, std::span<const std::uint8_t>& bytes) = 0;
  // True when the bytes Read hands out stay valid for the whole load.
  virtual bool Stable() const { return false; }
};

// Memory of its own from the system, given back whole when freed. The
// allocator would raise its own threshold after freeing a block this large
// and keep the next large ones in its heap, which then does not shrink. From
// a megabyte on it comes in whole huge pages where the system offers them,
// as the bitmaps do (byte_buffer.h).
class MappedBytes {
 public:
  MappedBytes() = default;
  explicit MappedBytes(std::size_t size);
  MappedBytes(MappedBytes&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedBytes& operator=(MappedBytes&& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~MappedBytes();
  std::uint8_t* get() const { return bytes_; }
  explicit operator bool() const { return bytes_ != nullptr; }

 private:
  std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// The image data: where each IDAT chunk's bytes lie. An image of a few
// megabytes at most is inflated whole in one step when its data is sound:
// zlib copies the long repeats of the table's pictures a byte at a time, a
// whole-buffer inflater many times faster. Any other image, and one whose
// data turns out broken, is inflated a stretch at a time as the pipeline
// asks for lines, so that neither the joined chunks nor the whole inflated
// image of a large picture is ever held, and broken data fails exactly where
// it always did.
class PngImageData {
 public:
  PngImageData() = default;
  PngImageData(const PngImageData&) = delete;
  PngImageData& operator=(const PngImageData&) = delete;
  ~PngImageData() {
    if (started_) inflateEnd(&stream_);
  }

  void Add(std::int64_t position, std::uint32_t length) {
    chunks_.push_back({position, length});
    total_ += length;
  }
  std::int64_t TotalBytes() const { return total_; }

  // False when zlib cannot start.
  bool Start(PngSource& source, std::int64_t rawSize);

  // The next `count` bytes of the inflated image data into `out`, line
  // after line as the pipeline reads them: each line's filter byte and then
  // its bytes, the passes of an interlaced image one after another; false
  // when the data ends before them or cannot be inflated.
  // Short lines, and every line of a small picture, are handed out from a
  // stretch inflated ahead: zlib's fast loop runs only while it has room
  // for a whole match (258 bytes), so inflating a short line at a time
  // would decode every symbol the slow way. Bytes
  // inflated before the data turned out broken are still handed out, so a
  // line fails exactly where it would when inflated on its own.
  bool Read(std::uint8_t* out, std::size_t count);

  // Inflates whatever the pipeline left and answers whether the data was
  // one whole zlib stream of exactly the image's size.
  bool Finish();

 private:
  static constexpr std::size_t kDrainBytes = 4096;
  // What is inflated ahead at most. Lines this long and more of a larger
  // picture are inflated straight into place: zlib's fast loop covers all
  // but their ends, and a copy through the stretch costs more than it saves.
  static constexpr std::int64_t kStageBytes = 32 * 1024;
  static constexpr std::size_t kDirectBytes = 1024;
  // The largest image inflated whole (the table's structures are 3.7 MB).
  static constexpr std::int64_t kWholeBytes = 8 * 1024 * 1024;

  // Inflates the whole image at once; false, holding nothing, unless the
  // data is one sound zlib stream of exactly the image's size.
  bool InflateWhole();

  // Inflates up to `count` bytes into `out` and answers how many came.
  std::size_t InflateInto(std::uint8_t* out, std::size_t count, int flush);

  // Inflates the next stretch, never past the image's size; false when
  // nothing more comes.
  bool Stage();

  struct Span {
    std::int64_t position;
    std::uint32_t length;
  };

  // One step of inflating into the output set up; false when the data ends
  // before the stream does or is broken.
  bool Inflate(int flush = Z_NO_FLUSH);

  bool Refill();

  std::vector<Span> chunks_;
  std::int64_t total_ = 0;
  PngSource* source_ = nullptr;
  std::int64_t rawSize_ = 0;
  z_stream stream_{};
  bool started_ = false;
  bool ended_ = false;
  bool broken_ = false;
  std::uint32_t check_ = 1;                // Adler-32 of what was inflated
  std::uint32_t storedCheck_ = 0;          // the last four bytes handed to zlib
  std::size_t next_ = 0;                   // the chunk being inflated
  std::uint32_t offset_ = 0;               // bytes of it handed to zlib
  std::unique_ptr<std::uint8_t[]> stage_;  // inflated ahead of the pipeline
  std::size_t stagedAt_ = 0;               // the next byte to hand out
  std::size_t stagedEnd_ = 0;
  MappedBytes whole_;        // the whole image, inflated in one step
  std::size_t wholeAt_ = 0;  // the next byte of it to hand out
};

}  // namespace media
