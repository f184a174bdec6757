#include "attachment/image_end.hpp"

#include <algorithm>
#include <cstring>

namespace tolvik::attachment::preview {

namespace {
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kPngMaxLength = 0x7fffffff;

std::uint32_t big_endian(const std::uint8_t* p, int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = (value << 8) | p[i];
  return value;
}

std::uint32_t little_endian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Passes over up to `left` bytes; true once none are left.
bool skip(std::span<const std::uint8_t>& bytes, std::uint64_t& left) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, bytes.size()));
  bytes = bytes.subspan(n);
  left -= n;
  return left == 0;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool standalone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7); }
}  // namespace

ImageEnd::ImageEnd(std::string_view type) {
  if (type == "png") state_ = State::PngSignature;
  else if (type == "jpeg") state_ = State::JpegStart;
  else if (type == "webp") state_ = State::RiffHead;
  else if (type == "gif") state_ = State::Done;
  else state_ = State::Broken;
}

bool ImageEnd::fill_head(std::span<const std::uint8_t>& bytes, std::size_t want) {
  const std::size_t n = std::min(want - head_size_, bytes.size());
  std::memcpy(head_ + head_size_, bytes.data(), n);
  head_size_ += n;
  bytes = bytes.subspan(n);
  if (head_size_ < want) return false;
  head_size_ = 0;
  return true;
}

void ImageEnd::feed(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && state_ != State::Done && state_ != State::Broken) {
    switch (state_) {
      case State::PngSignature:
      case State::PngChunkHead:
      case State::PngChunkBody: feed_png(bytes); break;
      case State::RiffHead:
      case State::RiffBody: feed_riff(bytes); break;
      default: feed_jpeg(bytes); break;
    }
  }
}

// Signature, then chunks of length, type, data and CRC up to IEND's.
void ImageEnd::feed_png(std::span<const std::uint8_t>& bytes) {
  switch (state_) {
    case State::PngSignature:
      if (!fill_head(bytes, 8)) return;
      state_ = std::memcmp(head_, kPngSignature, 8) == 0 ? State::PngChunkHead : State::Broken;
      return;
    case State::PngChunkHead: {
      if (!fill_head(bytes, 8)) return;
      const std::uint32_t length = big_endian(head_, 4);
      if (length > kPngMaxLength) {
        state_ = State::Broken;
        return;
      }
      last_chunk_ = std::memcmp(head_ + 4, "IEND", 4) == 0;
      skip_ = std::uint64_t{length} + 4;  // the data and its CRC
      state_ = State::PngChunkBody;
      return;
    }
    default:
      if (skip(bytes, skip_)) state_ = last_chunk_ ? State::Done : State::PngChunkHead;
      return;
  }
}

// SOI, then marker segments; each scan's entropy-coded data runs to the next
// marker that is neither a stuffed 0xFF00 nor a restart; EOI ends the image.
void ImageEnd::feed_jpeg(std::span<const std::uint8_t>& bytes) {
  const auto on_marker = [this](std::uint8_t marker) {
    if (marker == 0xd9) state_ = State::Done;
    else if (marker == 0x00 || marker == 0xd8) state_ = State::Broken;
    else if (standalone(marker)) state_ = State::JpegMarker;
    else {
      scan_follows_ = marker == 0xda;
      state_ = State::JpegLength;
    }
    marker_open_ = false;
  };
  switch (state_) {
    case State::JpegStart:
      if (!fill_head(bytes, 2)) return;
      state_ = head_[0] == 0xff && head_[1] == 0xd8 ? State::JpegMarker : State::Broken;
      return;
    case State::JpegMarker: {
      // Bytes before a marker's 0xFF are passed over, as the decoder does;
      // any number of 0xFF fill bytes may precede the code.
      const std::uint8_t byte = bytes.front();
      bytes = bytes.subspan(1);
      if (!marker_open_) marker_open_ = byte == 0xff;
      else if (byte != 0xff) on_marker(byte);
      return;
    }
    case State::JpegLength: {
      if (!fill_head(bytes, 2)) return;
      const std::uint32_t length = big_endian(head_, 2);
      if (length < 2) {
        state_ = State::Broken;
        return;
      }
      skip_ = length - 2;
      state_ = State::JpegSegment;
      return;
    }
    case State::JpegSegment:
      if (skip(bytes, skip_)) state_ = scan_follows_ ? State::JpegScan : State::JpegMarker;
      return;
    case State::JpegScan: {
      const auto* ff = static_cast<const std::uint8_t*>(std::memchr(bytes.data(), 0xff, bytes.size()));
      bytes = ff ? bytes.subspan(static_cast<std::size_t>(ff - bytes.data()) + 1) : bytes.subspan(bytes.size());
      if (ff) state_ = State::JpegScanMarker;
      return;
    }
    default: {  // JpegScanMarker: the byte after a 0xFF inside a scan
      const std::uint8_t byte = bytes.front();
      bytes = bytes.subspan(1);
      if (byte == 0x00 || (byte >= 0xd0 && byte <= 0xd7)) state_ = State::JpegScan;
      else if (byte != 0xff) on_marker(byte);
      return;
    }
  }
}

// "RIFF", the length of what follows it, "WEBP"; the file ends after that length.
void ImageEnd::feed_riff(std::span<const std::uint8_t>& bytes) {
  if (state_ == State::RiffHead) {
    if (!fill_head(bytes, 12)) return;
    const std::uint32_t length = little_endian32(head_ + 4);
    if (std::memcmp(head_, "RIFF", 4) != 0 || std::memcmp(head_ + 8, "WEBP", 4) != 0 || length < 4) {
      state_ = State::Broken;
      return;
    }
    skip_ = length - 4;
    state_ = skip_ == 0 ? State::Done : State::RiffBody;
    return;
  }
  if (skip(bytes, skip_)) state_ = State::Done;
}

}  // namespace tolvik::attachment::preview
