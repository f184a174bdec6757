/*
 * Provides the shared helpers for attachment tests. DataDirFixture opens a database in a temporary
 * directory, seeds items, attachments and pending deletions, and reads them back. Other helpers
 * write and read files, collect console lines and make image bytes. Most images come from
 * GdkPixbuf encoding. A two-frame looping GIF and a large all-black 1-bit PNG are instead
 * assembled byte by byte, using 9-bit GIF codes, zlib compression through GIO and CRC-32 chunk
 * checksums. pad_png grows a PNG to an exact size, and decode_png_url reads back a PNG data URL's
 * size and centre pixel.
 */
#include "attachment/attachment_support.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "shared/console.hpp"
#include "db/migrate.hpp"

namespace tolvik::attachment::testing {

namespace {
std::int64_t first_int(db::Statement& s) { return s.column_int64(0); }
}  // namespace

// A fixture without a database is useless to every later call, so a failed open records the
// failure and aborts the test process.
DataDirFixture::DataDirFixture() {
  auto conn = db::open((dir_.path() / "tolvik.db").string());
  if (!conn) {
    ADD_FAILURE() << conn.error().message();
    std::abort();
  }
  db_ = std::make_unique<db::DbState>(std::move(*conn));
  std::filesystem::create_directories(dir_.path() / "outside");
}

void DataDirFixture::insert_item(const std::string& id) {
  auto conn = db_->conn();
  auto r = conn->execute("INSERT INTO item (id, kind, title, created_at, updated_at) VALUES (?1, 'todo', 't', ?2, ?2)",
                         id, "2026-08-01T09:00");
  ASSERT_TRUE(r) << r.error().message;
}

void DataDirFixture::insert_attachment(const std::string& id, const std::string& item_id, const std::string& name,
                                       const std::string& mime, const std::string& rel_path) {
  auto conn = db_->conn();
  auto r = conn->execute(
      "INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6)",
      id, item_id, name, mime, rel_path, "2026-08-01T09:00");
  ASSERT_TRUE(r) << r.error().message;
}

void DataDirFixture::insert_pending(const std::string& rel_path, const std::string& since) {
  auto conn = db_->conn();
  auto r = conn->execute("INSERT INTO attachment_pending_deletion (rel_path, since) VALUES (?1, ?2)", rel_path, since);
  ASSERT_TRUE(r) << r.error().message;
}

std::vector<std::string> DataDirFixture::pending() {
  auto conn = db_->conn();
  // Rows are ordered by rel_path so that tests can compare the result with a sorted list.
  auto rows = conn->query<std::string>(
      "SELECT rel_path FROM attachment_pending_deletion ORDER BY rel_path",
      [](db::Statement& s) -> db::DbResult<std::string> { return s.column_text(0); });
  EXPECT_TRUE(rows);
  // A failed query records a failure and gives an empty list.
  return rows ? *rows : std::vector<std::string>{};
}

std::int64_t DataDirFixture::count(const std::string& table) {
  auto conn = db_->conn();
  auto n = conn->query_one<std::int64_t>("SELECT count(*) FROM " + table,
                                         [](db::Statement& s) -> db::DbResult<std::int64_t> {
                                           return first_int(s);
                                         });
  // Returns -1 when the query fails or returns no row, which no real count can equal.
  return n && *n ? **n : -1;
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  // Missing parent directories are created, and any existing file is truncated.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
}

Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file. A missing file gives an empty result, because the stream iterator starts
  // at its end.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

CapturedConsole::CapturedConsole() {
  // Each line is stored with its stream number until the destructor clears the sink.
  shared::console::set_sink([this](int stream, const std::string& line) { lines.emplace_back(stream, line); });
}
CapturedConsole::~CapturedConsole() { shared::console::set_sink({}); }

GdkPixbuf* solid(int width, int height, Rgb colour) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // Packs the colour as 0xRRGGBBAA with full alpha, so Rgb{255,0,0} becomes 0xff0000ff.
  const guint32 rgba = (guint32(colour.r) << 24) | (guint32(colour.g) << 16) | (guint32(colour.b) << 8) | 0xff;
  gdk_pixbuf_fill(pixbuf, rgba);
  return pixbuf;
}

Bytes encode(GdkPixbuf* pixbuf, const char* type) {
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr)) {
    // On failure the test is marked failed, the GError is freed and empty bytes are returned.
    ADD_FAILURE() << "cannot encode " << type << ": " << (error ? error->message : "");
    if (error) g_error_free(error);
    return {};
  }
  // The buffer is copied out before g_free, so the result does not depend on GLib memory.
  Bytes out(buffer, buffer + size);
  g_free(buffer);
  return out;
}

Bytes solid_image(int width, int height, Rgb colour, const char* type) {
  GdkPixbuf* pixbuf = solid(width, height, colour);
  Bytes out = encode(pixbuf, type);
  // The pixbuf is released only after encode has used it.
  g_object_unref(pixbuf);
  return out;
}

namespace {
void put_u16(Bytes& out, unsigned value) {
  // GIF stores 16-bit fields low byte first, so 300 becomes 0x2C then 0x01.
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Image data of one colour index without compression: 8-bit codes, a clear
// code before the table would grow past 9 bits.
void gif_frame_data(Bytes& out, std::size_t pixels, std::uint8_t index) {
  // 256 and 257 are the clear and end codes that follow the 256 colour indices when the minimum
  // code size is 8.
  const unsigned kClear = 256, kEnd = 257;
  out.push_back(8);  // minimum code size
  Bytes packed;
  std::uint32_t bits = 0;
  int count = 0;
  // Appends codes 9 bits wide, low bits first, and flushes whole bytes. At most 16 bits are
  // pending at a time, which fits the 32-bit buffer.
  auto emit = [&](unsigned code) {
    bits |= code << count;
    count += 9;
    while (count >= 8) {
      packed.push_back(static_cast<std::uint8_t>(bits & 0xff));
      bits >>= 8;
      count -= 8;
    }
  };
  emit(kClear);
  for (std::size_t i = 0; i < pixels; ++i) {
    // After a clear, each code past the first adds one table entry. Clearing every 250 pixels
    // keeps the table at 258 + 249 = 507 entries or fewer, below the 512 that would need 10-bit
    // codes.
    if (i > 0 && i % 250 == 0) emit(kClear);
    emit(index);
  }
  emit(kEnd);
  // Leftover bits of the final code go out in one last partly filled byte.
  if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits & 0xff));
  // Data is split into sub-blocks of at most 255 bytes, each led by its length. A 600-byte stream
  // becomes blocks of 255, 255 and 90, and the final 0 ends the list.
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
  }
  out.push_back(0);
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  // The 256-entry CRC-32 table is built once, on first use, and shared by later calls.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = ~0u;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

void put_u32be(Bytes& out, std::uint32_t value) {
  // PNG stores 32-bit fields high byte first, unlike the GIF fields above.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void png_chunk(Bytes& out, const char type[4], const Bytes& data) {
  put_u32be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum starts after the length field, so it covers the chunk type and data only.
  put_u32be(out, crc32(out.data() + start, out.size() - start));
}

const std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}  // namespace

Bytes gif_animation(int width, int height, Rgb first, Rgb second) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  put_u16(out, width);
  put_u16(out, height);
  out.push_back(0xF7);  // global colour table of 256 entries
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 256; ++i) {
    // Index 0 holds the first colour and index 1 the second. The other 254 entries are black and
    // unused.
    const Rgb c = i == 0 ? first : i == 1 ? second : Rgb{0, 0, 0};
    out.insert(out.end(), {c.r, c.g, c.b});
  }
  // Loop forever, so loaders treat it as an animation.
  const char loop[] = "NETSCAPE2.0";
  out.insert(out.end(), {0x21, 0xFF, 0x0B});
  out.insert(out.end(), loop, loop + 11);
  // The extension carries a repeat count of zero in the sub-block after the application name.
  out.insert(out.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
  for (std::uint8_t index : {std::uint8_t{0}, std::uint8_t{1}}) {
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x04, 0x0A, 0x00, 0x00, 0x00});  // 100 ms, keep
    out.push_back(0x2C);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, width);
    put_u16(out, height);
    out.push_back(0);
    // Each frame covers the whole image in one colour index: frame 0 uses the first colour and
    // frame 1 the second.
    gif_frame_data(out, static_cast<std::size_t>(width) * height, index);
  }
  out.push_back(0x3B);
  return out;
}

Bytes bilevel_png(std::uint32_t width, std::uint32_t height) {
  Bytes raw;
  // Each row has one filter byte plus one bit per pixel rounded up to whole bytes, so a width of
  // 10 gives 1 + 2 = 3 bytes.
  const std::size_t row = 1 + (width + 7) / 8;
  raw.assign(row * height, 0);  // filter byte 0 and black pixels on every row

  GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9);
  // All-zero rows compress to a small fraction of their size, so the buffer starts near 1% of the
  // input plus 4096 bytes.
  Bytes compressed(raw.size() / 100 + 4096);
  gsize read = 0, written = 0, total_out = 0, total_in = 0;
  GConverterResult result = G_CONVERTER_CONVERTED;
  while (result != G_CONVERTER_FINISHED) {
    // At least 4096 free bytes are kept before each conversion by doubling the buffer, and the
    // loop repeats until the converter reports it has finished.
    if (compressed.size() - total_out < 4096) compressed.resize(compressed.size() * 2);
    GError* error = nullptr;
    result = g_converter_convert(G_CONVERTER(compressor), raw.data() + total_in, raw.size() - total_in,
                                 compressed.data() + total_out, compressed.size() - total_out,
                                 G_CONVERTER_INPUT_AT_END, &read, &written, &error);
    if (result == G_CONVERTER_ERROR) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      // On error the loop stops, and the PNG is built from whatever output was produced, with the
      // failure already recorded.
      break;
    }
    total_in += read;
    total_out += written;
  }
  g_object_unref(compressor);
  compressed.resize(total_out);

  Bytes out(kPngSignature.begin(), kPngSignature.end());
  Bytes header;
  put_u32be(header, width);
  put_u32be(header, height);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1-bit greyscale
  png_chunk(out, "IHDR", header);
  png_chunk(out, "IDAT", compressed);
  png_chunk(out, "IEND", {});
  return out;
}

Bytes pad_png(const Bytes& png, std::size_t size) {
  // Assumes the PNG ends with a 12-byte IEND chunk that has no data, as bilevel_png writes it.
  const std::size_t iend = png.size() - 12;
  const std::size_t overhead = 12;  // length, type, crc
  if (size < png.size() + overhead) {
    ADD_FAILURE() << "cannot pad to " << size;
    return png;
  }
  Bytes out(png.begin(), png.begin() + iend);
  // The padding chunk goes before IEND and its zero-filled data makes the total exactly size. For
  // a 100-byte PNG padded to 200, the chunk carries 200 - 100 - 12 = 88 bytes.
  png_chunk(out, "zzPd", Bytes(size - png.size() - overhead, 0));
  out.insert(out.end(), png.begin() + iend, png.end());
  return out;
}

std::optional<Decoded> decode_png_url(const std::string& url) {
  const std::string prefix = "data:image/png;base64,";
  // Returns nothing for anything other than a base64 PNG data URL, and also returns nothing when
  // loading fails.
  if (!url.starts_with(prefix)) return std::nullopt;
  gsize size = 0;
  guchar* bytes = g_base64_decode(url.c_str() + prefix.size(), &size);
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &error);
  std::optional<Decoded> out;
  if (gdk_pixbuf_loader_write(loader, bytes, size, &error) && gdk_pixbuf_loader_close(loader, &error)) {
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    Decoded d;
    d.width = gdk_pixbuf_get_width(pixbuf);
    d.height = gdk_pixbuf_get_height(pixbuf);
    // Reads the pixel at (width/2, height/2) using the row stride and channel count, so a 4 by 4
    // image is sampled at (2, 2).
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + (d.height / 2) * gdk_pixbuf_get_rowstride(pixbuf) +
                      (d.width / 2) * gdk_pixbuf_get_n_channels(pixbuf);
    d.centre = {p[0], p[1], p[2]};
    out = d;
  }
  if (error) g_error_free(error);
  g_object_unref(loader);
  // The GError, the loader and the decoded bytes are released on both the success and the failure
  // path.
  g_free(bytes);
  return out;
}

}  // namespace tolvik::attachment::testing
