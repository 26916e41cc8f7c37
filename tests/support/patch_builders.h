#pragma once

// Patches built byte by byte for tests: IPS records and BPS actions as the formats
// spell them, and whole patches from one image to another.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/patch/bps_format.h"

namespace tobrel::testing {

using PatchBytes = std::vector<std::uint8_t>;

inline PatchBytes Join(std::initializer_list<PatchBytes> parts) {
  PatchBytes joined;
  for (const PatchBytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

inline PatchBytes TextBytes(std::string_view text) { return PatchBytes(text.begin(), text.end()); }

inline std::uint32_t CrcOf(const std::vector<std::uint8_t>& bytes) {
  return Crc32(0, bytes.data(), bytes.size());
}

inline void AppendCrc(PatchBytes& bytes, std::uint32_t crc) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

// "BPS1", the sizes, `body` (metadata size and actions) and a correct footer.
inline PatchBytes BpsPatch(std::uint64_t sourceSize, std::uint64_t targetSize,
                           const PatchBytes& body, std::uint32_t sourceCrc,
                           std::uint32_t targetCrc) {
  PatchBytes patch = {'B', 'P', 'S', '1'};
  AppendBpsNumber(patch, sourceSize);
  AppendBpsNumber(patch, targetSize);
  patch.insert(patch.end(), body.begin(), body.end());
  AppendCrc(patch, sourceCrc);
  AppendCrc(patch, targetCrc);
  AppendCrc(patch, CrcOf(patch));
  return patch;
}

inline PatchBytes BpsActionBytes(BpsAction action, std::uint64_t length) {
  PatchBytes bytes;
  AppendBpsNumber(bytes, BpsActionNumber(action, length));
  return bytes;
}

// A BPS patch from `source` to `target`: equal runs read from the source, the rest
// spelled out.
inline PatchBytes BpsPatchBetween(const std::vector<std::uint8_t>& source,
                                  const std::vector<std::uint8_t>& target) {
  PatchBytes body = {0x80};  // no metadata
  std::size_t at = 0;
  while (at < target.size()) {
    auto same = [&](std::size_t i) { return i < source.size() && source[i] == target[i]; };
    const bool read = same(at);
    std::size_t end = at;
    while (end < target.size() && same(end) == read) ++end;
    PatchBytes action =
        BpsActionBytes(read ? BpsAction::SourceRead : BpsAction::TargetRead, end - at);
    body.insert(body.end(), action.begin(), action.end());
    if (!read)
      body.insert(body.end(), target.begin() + static_cast<std::ptrdiff_t>(at),
                  target.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  return BpsPatch(source.size(), target.size(), body, CrcOf(source), CrcOf(target));
}

// An IPS patch of plain records, each an offset and the bytes written there.
inline PatchBytes IpsPatch(
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& records) {
  PatchBytes patch = TextBytes("PATCH");
  for (const auto& [offset, bytes] : records) {
    patch.insert(patch.end(),
                 {static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
                  static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(bytes.size() >> 8),
                  static_cast<std::uint8_t>(bytes.size())});
    patch.insert(patch.end(), bytes.begin(), bytes.end());
  }
  PatchBytes end = TextBytes("EOF");
  patch.insert(patch.end(), end.begin(), end.end());
  return patch;
}

}  // namespace tobrel::testing
