#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrel {

// Files larger than this are refused rather than read into memory.
inline constexpr std::size_t kIpsMaxFileSize = std::size_t{64} << 20;

struct IpsApplyResult {
  bool applied = false;
  std::string error;  // the message for the user when nothing was changed
};

// Applies an IPS patch (plain and run-length records, and the truncation length that may
// follow "EOF") to `image`. Records past the end lengthen the image with 0 bytes. A
// malformed patch is refused as a whole: false with `reason`, and `image` unchanged.
bool ApplyIpsPatch(const std::vector<std::uint8_t>& patch, std::vector<std::uint8_t>& image,
                   std::string& reason);

// Applies the patch file at `patchPath` to the image at `romPath` and writes the result to
// `outputPath`, or back to `romPath` when it is empty. The output is replaced only when the
// whole patched image has been written; otherwise every file stays as it was.
IpsApplyResult ApplyIpsFile(const std::string& romPath, const std::string& patchPath,
                            const std::string& outputPath = {});

}  // namespace tobrel
