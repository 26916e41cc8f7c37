#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/output_file.h"
#include "core/gfx/picture_file.h"

// PNG files, read and written with libpng, for both programs: tobrel-cli and Tobrel
// give the same messages for the same file. A build without libpng (the Windows cross
// build) reads and writes no picture and says so.
namespace tobrel {

bool CanWritePng();
bool CanReadPng();
inline constexpr std::string_view kNoPngWriter = "This build of Tobrel can't write PNG pictures.";
inline constexpr std::string_view kNoPngReader = "This build of Tobrel can't read PNG pictures.";

// A picture as an 8-bit PNG: a palette picture with its palette (and a tRNS chunk when
// an entry is not opaque), any other as RGB, or RGBA when a pixel is not opaque. Empty
// when it can't be encoded.
std::vector<std::uint8_t> EncodePng(const PictureFile& picture);

// Writes the picture as a PNG to `target` through the output guard, replacing a file
// there only once the whole picture is written. Returns an empty text on success,
// otherwise why nothing was written.
std::string WritePngFile(const OutputTarget& target, const PictureFile& picture, const OutputGuard& guard);

// Writes several PNG files as WritePngFile writes one, but waits for the disk once for
// all of them. Nothing is replaced unless every picture could be encoded and written
// out; returns an empty text on success, otherwise why (naming the file).
struct PngFileToWrite {
  std::string path;
  PictureFile picture;
};
std::string WritePngFiles(const std::vector<PngFileToWrite>& files, const OutputGuard& guard);

enum class PngReadStatus {
  Read,        // the picture is there
  Unreadable,  // the file could not be read (missing, a folder, no permission, too large)
  NotPng,      // it is no PNG, or a damaged or incomplete one
  NoReader,    // this build reads no PNG
};

struct PngReading {
  PngReadStatus status = PngReadStatus::NotPng;
  PictureFile picture;
  std::string error;  // why, naming the file as `shownName`; empty when read
};

// More pixels than this are not read: such a picture comes back with its size alone.
inline constexpr std::size_t kMaxPngPixels = std::size_t{1} << 22;

// Decodes a PNG held in memory: a palette picture keeps its indexes (1, 2 and 4-bit
// ones widened to a byte), palette and transparency; any other becomes 8-bit colour
// with opacity (16-bit samples rounded, grey made colour, tRNS made opacity). The
// samples are taken as stored: no gamma is applied.
PngReading DecodePng(std::span<const std::uint8_t> bytes, std::string_view shownName,
                     std::size_t maxPixels = kMaxPngPixels);

// Reads and decodes the PNG file at `path`, named `shownName` in messages.
PngReading ReadPngFile(const std::string& path, std::string_view shownName,
                       std::size_t maxPixels = kMaxPngPixels);

}  // namespace tobrel
