// A build without libpng (the Windows cross build): no picture is read or written.
#include "png/png_file.h"

namespace tobrel {

bool CanWritePng() { return false; }
bool CanReadPng() { return false; }

std::vector<std::uint8_t> EncodePng(const PictureFile&) { return {}; }

std::string WritePngFile(const OutputTarget&, const PictureFile&, const OutputGuard&) {
  return std::string(kNoPngWriter);
}

std::string WritePngFiles(const std::vector<PngFileToWrite>&, const OutputGuard&) {
  return std::string(kNoPngWriter);
}

PngReading DecodePng(std::span<const std::uint8_t>, std::string_view, std::size_t) {
  PngReading reading;
  reading.status = PngReadStatus::NoReader;
  reading.error = kNoPngReader;
  return reading;
}

PngReading ReadPngFile(const std::string&, std::string_view, std::size_t) {
  return DecodePng({}, {}, 0);
}

}  // namespace tobrel
