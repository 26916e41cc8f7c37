#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tobrel::cli {

// An 8-bit RGB PNG of `width` x `height` pixels given as 0xRRGGBB, row-major from the
// top left. Empty when libpng fails.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint32_t* pixels);

// Writes the PNG to `path`, replacing the file there only once the whole picture is
// written. Returns an empty text on success, otherwise why it failed.
std::string WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels);

}  // namespace tobrel::cli
