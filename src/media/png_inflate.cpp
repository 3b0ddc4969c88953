/*
 * Serves a PNG's inflated image data to the decoding pipeline in the order it asks. Start first
 * tries InflateWhole, which joins all IDAT chunks and inflates a small image in one libdeflate
 * call into mapped memory. When that fails, Start sets up a zlib stream, which Read drains either
 * through a staged stretch or straight into the caller's buffer. Refill feeds the stream chunk by
 * chunk from the source. Inflate keeps its own Adler-32 of the output, because zlib's check is
 * switched off, and compares it at the stream's end. Finish then drains the rest and demands
 * exactly rawSize_ bytes.
 */
#include "media/png_inflate.h"

#include "media/png_chunks.h"

#include <libdeflate.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace media {

MappedBytes::MappedBytes(std::size_t size) {
  constexpr std::size_t kHugePage = std::size_t(2) << 20;
  const bool huge = size >= kHugePage / 2;
  const std::size_t length = huge ? (size + kHugePage - 1) / kHugePage * kHugePage : size;
  const std::size_t mapped = huge ? length + kHugePage : length;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  auto* const base = static_cast<std::uint8_t*>(p);
  std::uint8_t* start = base;
  if (huge) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base);
    // The outer modulo keeps an already aligned base at offset 0 instead of skipping a whole page.
    start = base + ((kHugePage - at % kHugePage) % kHugePage);
    if (start > base) ::munmap(base, std::size_t(start - base));
    if (const std::size_t tail = std::size_t(base + mapped - (start + length)); tail > 0)
      ::munmap(start + length, tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(start, length, MADV_HUGEPAGE);  // advice only: failure changes nothing
#endif
  }
  bytes_ = start;
  size_ = length;
}

MappedBytes::~MappedBytes() {
  // size_ is the trimmed length, exactly what is still mapped after the head and tail were given
  // back.
  if (bytes_) ::munmap(bytes_, size_);
}

bool PngImageData::Start(PngSource& source, std::int64_t rawSize) {
  source_ = &source;
  rawSize_ = rawSize;
  // After a whole inflate no zlib stream exists; started_ stays false, so the destructor skips
  // inflateEnd.
  if (InflateWhole()) return true;
  started_ = inflateInit(&stream_) == Z_OK;
  // The stream's check value is worked out here, faster than zlib does.
  if (started_) inflateValidate(&stream_, 0);
  broken_ = !started_;
  return started_;
}

bool PngImageData::Read(std::uint8_t* out, std::size_t count) {
  if (whole_) {
    // wholeAt_ never passes rawSize_, so the subtraction cannot wrap.
    if (count > std::size_t(rawSize_) - wholeAt_) return false;
    std::memcpy(out, whole_.get() + wholeAt_, count);
    wholeAt_ += count;
    return true;
  }
  while (count > 0) {
    if (stagedAt_ == stagedEnd_) {
      // Only with the stage empty: a long read of a larger image bypasses staging, and any
      // shortfall from InflateInto fails the read.
      if (count >= kDirectBytes && rawSize_ > kStageBytes) return InflateInto(out, count, Z_NO_FLUSH) == count;
      if (!Stage()) return false;
    }
    const std::size_t take = std::min(count, stagedEnd_ - stagedAt_);
    std::memcpy(out, stage_.get() + stagedAt_, take);
    stagedAt_ += take;
    out += take;
    count -= take;
  }
  return true;
}

bool PngImageData::Finish() {
  if (whole_) return true;
  std::uint8_t scratch[kDrainBytes];
  while (!broken_ && !ended_) {
    stream_.next_out = scratch;
    stream_.avail_out = sizeof scratch;
    if (!Inflate()) return false;
    // Output beyond the image's size is refused as soon as it appears.
    if (std::int64_t(stream_.total_out) > rawSize_) return false;
  }
  return !broken_ && std::int64_t(stream_.total_out) == rawSize_;
}

bool PngImageData::InflateWhole() {
  if (rawSize_ <= 0 || rawSize_ > kWholeBytes) return false;
  MappedBytes joined{std::size_t(total_)};
  MappedBytes raw{std::size_t(rawSize_)};
  if (!joined || !raw) return false;
  std::size_t at = 0;
  for (const Span& chunk : chunks_) {
    for (std::uint32_t done = 0; done < chunk.length;) {
      const std::int64_t count =
          source_->Stable() ? chunk.length - done : std::min<std::int64_t>(chunk.length - done, kFileSlice);
      std::span<const std::uint8_t> bytes;
      if (!source_->Read(chunk.position + done, count, bytes)) return false;
      std::memcpy(joined.get() + at, bytes.data(), bytes.size());
      at += bytes.size();
      done += std::uint32_t(count);
    }
  }
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return false;
  // Without a count of the bytes made, anything but exactly the image's
  // size is refused.
  const libdeflate_result result =
      libdeflate_zlib_decompress(inflater, joined.get(), at, raw.get(), std::size_t(rawSize_), nullptr);
  libdeflate_free_decompressor(inflater);
  if (result != LIBDEFLATE_SUCCESS) return false;
  whole_ = std::move(raw);
  return true;
}

std::size_t PngImageData::InflateInto(std::uint8_t* out, std::size_t count, int flush) {
  stream_.next_out = out;
  stream_.avail_out = uInt(count);
  // Stops when the output is full, the stream has ended or broken, or the input runs out.
  while (stream_.avail_out > 0 && !broken_ && !ended_ && Inflate(flush)) {
  }
  return count - stream_.avail_out;
}

bool PngImageData::Stage() {
  const std::int64_t left = rawSize_ - std::int64_t(stream_.total_out);
  if (left <= 0) return false;
  const std::size_t room = std::size_t(std::min(left, kStageBytes));
  try {
    // The buffer is made once, at the first room; later rooms never exceed it because the bytes
    // left only shrink.
    if (!stage_) stage_ = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  } catch (const std::bad_alloc&) {
    broken_ = true;
    return false;
  }
  // When the whole image fits, zlib is told so: it then inflates without
  // setting up its window.
  const bool whole = stream_.total_out == 0 && left <= kStageBytes;
  stagedAt_ = 0;
  // A result of zero means nothing more came, which makes Read fail.
  stagedEnd_ = InflateInto(stage_.get(), room, whole ? Z_FINISH : Z_NO_FLUSH);
  return stagedEnd_ > 0;
}

bool PngImageData::Inflate(int flush) {
  if (stream_.avail_in == 0 && !Refill()) return false;
  const Bytef* input = stream_.next_in;
  const Bytef* output = stream_.next_out;
  const int result = inflate(&stream_, flush);
  // Covers only the bytes this call produced.
  check_ = Adler32(check_, {output, std::size_t(stream_.next_out - output)});
  // The last four bytes zlib took: at the stream's end, its stored check.
  const std::size_t took = std::size_t(stream_.next_in - input);
  // The shift keeps the last four bytes overall: if zlib took 2 bytes, the two bytes before them
  // stay in the upper half.
  for (std::size_t i = took > 4 ? took - 4 : 0; i < took; ++i) storedCheck_ = (storedCheck_ << 8) | input[i];
  if (result == Z_STREAM_END) {
    if (check_ != storedCheck_) {
      broken_ = true;
      return false;
    }
    ended_ = true;
  } else if (result != Z_OK && !(result == Z_BUF_ERROR && stream_.avail_in == 0)) {
    broken_ = true;
    return false;
  }
  return true;
}

bool PngImageData::Refill() {
  // Exhausted and empty chunks are skipped. Running out of chunks returns false without marking
  // the data broken, while a failed source read does mark it.
  while (next_ < chunks_.size()) {
    const Span& chunk = chunks_[next_];
    if (offset_ == chunk.length) {
      ++next_;
      offset_ = 0;
      continue;
    }
    const std::size_t left = chunk.length - offset_;
    const std::size_t count = source_->Stable() ? left : std::min(left, std::size_t(kFileSlice));
    std::span<const std::uint8_t> bytes;
    if (!source_->Read(chunk.position + offset_, std::int64_t(count), bytes)) {
      broken_ = true;
      return false;
    }
    offset_ += std::uint32_t(count);
    stream_.next_in = const_cast<Bytef*>(bytes.data());
    stream_.avail_in = uInt(count);
    return true;
  }
  return false;
}

}  // namespace media
