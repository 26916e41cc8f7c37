// A build without libpng (the Windows cross build): no pictures are written.
#include "cli/png_writer.h"

namespace tobrel::cli {

bool CanWritePng() { return false; }

std::vector<std::uint8_t> EncodePng(int, int, const std::uint32_t*) { return {}; }

std::string WritePng(const std::string&, int, int, const std::uint32_t*) {
  return std::string(kNoPngWriter);
}

}  // namespace tobrel::cli
