#include "attachment/preview.hpp"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include "attachment/image_end.hpp"
#include "attachment/meta.hpp"

namespace tolvik::attachment::preview {

namespace {
// Small reads until the header has named the size, so little is decoded
// before the size gate can refuse; large ones after, since the loaders copy
// their pending input on every write.
constexpr std::size_t kHeaderChunk = 64 * 1024;
constexpr std::size_t kBodyChunk = 1024 * 1024;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDelete {
  void operator()(gpointer data) const { g_free(data); }
};

// Refuses the image once its header has named its size, before any pixel is
// decoded.
struct SizeGate {
  std::uint64_t max_pixels;
  bool prepared = false;
  bool refused = false;
};

void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* gate = static_cast<SizeGate*>(data);
  gate->prepared = true;
  if (width <= 0 || height <= 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > gate->max_pixels) {
    gate->refused = true;
    // A zero size makes the image module give up before it allocates or
    // decodes anything, even for data already handed to this write.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// Feeds the file to the loader, and to the check of the format's end, chunk
// by chunk; false on any failure or when the size gate refused.
bool feed(GdkPixbufLoader* loader, ImageEnd& end, int fd, const SizeGate& gate) {
  std::vector<guchar> buffer(kBodyChunk);
  while (true) {
    const std::size_t want = gate.prepared ? kBodyChunk : kHeaderChunk;
    const ssize_t n = ::read(fd, buffer.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    end.feed({buffer.data(), static_cast<std::size_t>(n)});
    GError* error = nullptr;
    const bool ok = gdk_pixbuf_loader_write(loader, buffer.data(), static_cast<gsize>(n), &error);
    if (error) g_error_free(error);
    if (!ok || gate.refused) return false;
  }
}

GPtr<GdkPixbuf> decode(const std::filesystem::path& file, std::string_view type, std::uint64_t max_pixels) {
  SizeGate gate{max_pixels};  // outlives the loader that points at it
  GError* error = nullptr;
  GPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(std::string(type).c_str(), &error));
  if (!loader) {
    if (error) g_error_free(error);
    return nullptr;
  }
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &gate);

  ImageEnd end(type);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  bool fed = false;
  if (fd >= 0) {
    fed = feed(loader.get(), end, fd, gate);
    ::close(fd);
  }
  // A loader must always be closed; its verdict only counts after a full feed.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), &error);
  if (error) g_error_free(error);
  // A file cut short still closes without an error for some loaders, its
  // missing part left grey or blank: only one read to its end counts.
  if (!fed || !closed || gate.refused || !end.complete()) return nullptr;

  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // an animation's first frame
  if (!pixbuf) return nullptr;
  return GPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

std::optional<std::string> encode_png_url(GdkPixbuf* pixbuf) {
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr)) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  std::unique_ptr<gchar, GFreeDelete> owned(buffer);
  return data_url("image/png", {reinterpret_cast<const std::uint8_t*>(buffer), size});
}
}  // namespace

Size fit_box(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const double ratio = std::min(static_cast<double>(kBox) / width, static_cast<double>(kBox) / height);
  const auto side = [ratio](int length) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) * ratio)));
  };
  return {side(width), side(height)};
}

std::optional<std::string_view> loader_type(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string extension = meta::ascii_lower(file_name.substr(dot + 1));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypes{{
      {"png", "png"},
      {"jpg", "jpeg"},
      {"jpeg", "jpeg"},
      {"gif", "gif"},
      {"webp", "webp"},
  }};
  for (const auto& [ext, type] : kTypes) {
    if (ext == extension) return type;
  }
  return std::nullopt;
}

std::string data_url(std::string_view mime, std::span<const std::uint8_t> bytes) {
  std::unique_ptr<gchar, GFreeDelete> encoded(g_base64_encode(bytes.data(), bytes.size()));
  std::string out = "data:";
  out += mime;
  out += ";base64,";
  out += encoded.get();
  return out;
}

std::optional<std::string> thumbnail_url(const std::filesystem::path& file, const Limits& limits) {
  const auto type = loader_type(file.filename().native());
  if (!type) return std::nullopt;

  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  if (static_cast<std::uint64_t>(info.st_size) > limits.max_file_bytes) return std::nullopt;

  auto image = decode(file, *type, limits.max_pixels);
  if (!image) return std::nullopt;

  const Size size = fit_box(gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()));
  if (size.width == 0) return std::nullopt;
  GPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(image.get(), size.width, size.height, GDK_INTERP_BILINEAR));
  if (!scaled) return std::nullopt;
  return encode_png_url(scaled.get());
}

}  // namespace tolvik::attachment::preview
