#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tobrel::cli {

// False in a build without libpng (the Windows cross build): then nothing is encoded
// and WritePng returns kNoPngWriter.
bool CanWritePng();
inline constexpr std::string_view kNoPngWriter = "This build of Tobrel can't write PNG pictures.";

// An 8-bit RGB PNG of `width` x `height` pixels given as 0xRRGGBB, row-major from the
// top left. Empty when libpng fails.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint32_t* pixels);

// Writes the PNG to `path`, replacing the file there only once the whole picture is
// written. Returns an empty text on success, otherwise why it failed.
std::string WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels);

}  // namespace tobrel::cli
