// Whether an image file's bytes run all the way to the end its format marks.
//
// Several GdkPixbuf loaders take a file that stops early without an error:
// the PNG loader keeps the grey it filled the image with, the JPEG decoder
// pads the missing rows, the WebP loader leaves them unset. The container of
// each format says where it ends (PNG's IEND chunk, JPEG's EOI marker after
// the last scan, the RIFF length of WebP), so a file that stops short of it
// is told apart without looking at a pixel. GIF needs no check here: its
// loader refuses a cut file itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tolvik::attachment::preview {

class ImageEnd {
 public:
  // `type` is a GdkPixbuf loader type: "png", "jpeg", "webp" or "gif".
  explicit ImageEnd(std::string_view type);

  // The file's next bytes, in order.
  void feed(std::span<const std::uint8_t> bytes);

  // True once the format's end was read (bytes after it do not matter);
  // false while it is missing or when the bytes do not follow the format.
  bool complete() const { return state_ == State::Done; }

 private:
  enum class State {
    Done,
    Broken,
    // PNG
    PngSignature,
    PngChunkHead,
    PngChunkBody,
    // JPEG
    JpegStart,
    JpegMarker,
    JpegLength,
    JpegSegment,
    JpegScan,
    JpegScanMarker,
    // WebP
    RiffHead,
    RiffBody,
  };

  void feed_png(std::span<const std::uint8_t>& bytes);
  void feed_jpeg(std::span<const std::uint8_t>& bytes);
  void feed_riff(std::span<const std::uint8_t>& bytes);
  // Copies bytes into `head_` until it holds `want`; true when it does.
  bool fill_head(std::span<const std::uint8_t>& bytes, std::size_t want);

  State state_;
  std::uint8_t head_[12] = {};
  std::size_t head_size_ = 0;
  std::uint64_t skip_ = 0;    // bytes left in the current chunk, segment or RIFF body
  bool last_chunk_ = false;   // PNG: the chunk being skipped is IEND
  bool scan_follows_ = false; // JPEG: the segment being skipped is a scan header
  bool marker_open_ = false;  // JPEG: a 0xFF was read, a marker code comes next
};

}  // namespace tolvik::attachment::preview
