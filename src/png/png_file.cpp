#include "cli/png_writer.h"

#include <png.h>

#include <csetjmp>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"

namespace tobrel::cli {
namespace {

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  auto* buffer = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  buffer->insert(buffer->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Kept free of objects with destructors: libpng's errors leave through longjmp.
bool EncodeRows(std::vector<std::uint8_t>* buffer, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, buffer, AppendToBuffer, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool CanWritePng() { return true; }

std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint32_t* pixels) {
  if (width <= 0 || height <= 0) return {};
  std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
    rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
  }
  std::vector<std::uint8_t> buffer;
  if (!EncodeRows(&buffer, width, height, rows.data())) return {};
  return buffer;
}

std::string WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels) {
  std::vector<std::uint8_t> png = EncodePng(width, height, pixels);
  if (png.empty()) return "the picture could not be encoded as PNG";
  ReplacingFile file;
  if (!file.Open(path)) return ShownPath(path) + ": " + file.Reason();
  file.Write(png.data(), png.size());
  if (!file.Commit()) return ShownPath(path) + ": " + file.Reason();
  return {};
}

}  // namespace tobrel::cli
