#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tobrel {

// Files larger than this are refused rather than read into memory.
inline constexpr std::size_t kIpsMaxFileSize = std::size_t{64} << 20;

// What a whole IPS patch does to an image's length.
struct IpsPatchShape {
  std::uint64_t recordsEnd = 0;             // one past the last byte any record writes
  std::optional<std::uint32_t> truncateTo;  // the length that may follow "EOF"
  std::size_t footerEnd = 0;                // where "EOF" ends; 0 when it wasn't reached
};

// Checks a whole IPS patch (plain and run-length records, and the truncation length that
// may follow "EOF") without an image. False with `reason` when it is malformed.
bool CheckIpsPatch(const std::vector<std::uint8_t>& patch, IpsPatchShape& shape,
                   std::string& reason);

// Where the "EOF" of well-formed records ends, whatever follows it (an EBP patch's
// JSON object); nothing when the records are malformed before it.
std::optional<std::size_t> IpsFooterEnd(const std::vector<std::uint8_t>& patch);

// One record of a patch: `length` bytes at `offset`, the patch's bytes at `data` or, for a
// run-length record, `length` times `runValue`.
struct IpsRecord {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  const std::uint8_t* data = nullptr;
  bool run = false;
  std::uint8_t runValue = 0;
};

// Calls `record` for every record of a patch CheckIpsPatch accepted, in order.
void ForEachIpsRecord(const std::vector<std::uint8_t>& patch,
                      const std::function<void(const IpsRecord&)>& record);

// Applies an IPS patch to `image`, each record `shift` bytes further on (an EBP patch's
// offsets leave out a copier header). Records past the end lengthen the image with 0
// bytes. A malformed patch is refused as a whole: false with `reason`, and `image`
// unchanged.
bool ApplyIpsPatch(const std::vector<std::uint8_t>& patch, std::vector<std::uint8_t>& image,
                   std::string& reason, std::uint32_t shift = 0);


}  // namespace tobrel
