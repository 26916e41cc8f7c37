// BPS apply against a small decoder written apart from it: a patch is applied exactly
// when the decoder can build its result, the result is the decoder's byte for byte,
// and a refused patch leaves no result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Outcome { Applied, Refused, Skipped };

// Numbers and sizes beyond these make slow runs and find nothing smaller ones don't;
// such inputs are skipped.
constexpr std::uint64_t kLargestNumber = std::uint64_t{1} << 40;
constexpr std::uint64_t kLargestTarget = std::uint64_t{1} << 20;

std::uint32_t Crc(const Bytes& bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? crc >> 1 ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void PutLe32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The format as published: "BPS1", source, target and metadata sizes, the metadata,
// actions up to the 12-byte footer (source, target and patch CRC32). With `checkCrcs`
// false the footer's checksums are not looked at.
class Decoder {
 public:
  Decoder(const Bytes& patch, const Bytes& source) : m_patch(patch), m_source(source) {}

  Outcome Decode(bool checkCrcs, Bytes& target) {
    if (m_patch.size() < 4 + 3 + 12 || std::memcmp(m_patch.data(), "BPS1", 4) != 0) return Outcome::Refused;
    m_end = m_patch.size() - 12;
    if (checkCrcs && Crc(m_patch, m_patch.size() - 4) != Le32(m_patch, m_end + 8)) return Outcome::Refused;
    m_at = 4;
    std::optional<std::uint64_t> sourceSize = Number();
    std::optional<std::uint64_t> targetSize = sourceSize ? Number() : std::nullopt;
    std::optional<std::uint64_t> metadataSize = targetSize ? Number() : std::nullopt;
    if (m_skip) return Outcome::Skipped;
    if (!metadataSize || *metadataSize > m_end - m_at) return Outcome::Refused;
    m_at += *metadataSize;
    if (*sourceSize != m_source.size()) return Outcome::Refused;
    if (checkCrcs && Crc(m_source, m_source.size()) != Le32(m_patch, m_end)) return Outcome::Refused;
    if (*targetSize > kLargestTarget) return Outcome::Skipped;

    Bytes out;
    std::uint64_t sourceOffset = 0;
    std::uint64_t targetOffset = 0;
    while (m_at < m_end) {
      std::optional<std::uint64_t> action = Number();
      if (m_skip) return Outcome::Skipped;
      if (!action) return Outcome::Refused;
      std::uint64_t length = (*action >> 2) + 1;
      if (out.size() + length > *targetSize) return Outcome::Refused;
      switch (*action & 3) {
        case 0:  // source read: the source's bytes at the same place
          for (std::uint64_t i = 0; i < length; ++i) {
            if (out.size() >= m_source.size()) return Outcome::Refused;
            out.push_back(m_source[out.size()]);
          }
          break;
        case 1:  // target read: bytes from the patch
          for (std::uint64_t i = 0; i < length; ++i) {
            if (m_at >= m_end) return Outcome::Refused;
            out.push_back(m_patch[m_at++]);
          }
          break;
        case 2:    // source copy, from a moved offset into the source
        case 3: {  // target copy, from a moved offset into what is made so far
          std::optional<std::uint64_t> move = Number();
          if (m_skip) return Outcome::Skipped;
          if (!move) return Outcome::Refused;
          std::uint64_t& offset = (*action & 3) == 2 ? sourceOffset : targetOffset;
          std::int64_t next = static_cast<std::int64_t>(offset) +
                              (*move & 1 ? -1 : 1) * static_cast<std::int64_t>(*move >> 1);
          if (next < 0) return Outcome::Refused;
          offset = static_cast<std::uint64_t>(next);
          for (std::uint64_t i = 0; i < length; ++i) {
            if ((*action & 3) == 2) {
              if (offset >= m_source.size()) return Outcome::Refused;
              out.push_back(m_source[offset++]);
            } else {
              if (offset >= out.size()) return Outcome::Refused;
              out.push_back(out[offset++]);
            }
          }
          break;
        }
      }
    }
    if (out.size() != *targetSize) return Outcome::Refused;
    if (checkCrcs && Crc(out, out.size()) != Le32(m_patch, m_end + 4)) return Outcome::Refused;
    target = out;
    return Outcome::Applied;
  }

 private:
  // 7 bits a byte, lowest first, the last byte marked by its high bit; each byte that
  // goes on adds one unit of what follows.
  std::optional<std::uint64_t> Number() {
    std::uint64_t value = 0;
    std::uint64_t shift = 1;
    while (m_at < m_end) {
      std::uint8_t byte = m_patch[m_at++];
      value += (byte & 0x7F) * shift;
      if (value > kLargestNumber) {
        m_skip = true;
        return std::nullopt;
      }
      if (byte & 0x80) return value;
      shift <<= 7;
      value += shift;
    }
    return std::nullopt;
  }

  const Bytes& m_patch;
  const Bytes& m_source;
  std::size_t m_end = 0;
  std::size_t m_at = 0;
  bool m_skip = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte: bit 0 set, the rest is the patch's body after "BPS1" and the
  // footer is made to fit it (its checksums right, so the actions are reached); clear,
  // the rest is the whole patch after "BPS1". Its other bits set the source's length.
  if (size == 0) return 0;
  const bool fitFooter = data[0] & 1;
  Bytes source(static_cast<std::size_t>(data[0] >> 1) * 9u);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 13 + 5);
  Bytes patch = {'B', 'P', 'S', '1'};
  patch.insert(patch.end(), data + 1, data + size);

  if (fitFooter) {
    Bytes body = patch;
    patch.resize(patch.size() + 12, 0);
    Bytes made;
    if (Decoder(patch, source).Decode(false, made) == Outcome::Skipped) return 0;
    patch = body;
    PutLe32(patch, Crc(source, source.size()));
    PutLe32(patch, Crc(made, made.size()));
    PutLe32(patch, Crc(patch, patch.size()));
  }
  Bytes expected;
  const Outcome outcome = Decoder(patch, source).Decode(true, expected);
  if (outcome == Outcome::Skipped) return 0;
  // The format's CRC32 is the one the core writes with.
  if (Crc(patch, patch.size()) != tobrel::Crc32(0, patch.data(), patch.size())) std::abort();

  Bytes target = {1, 2, 3};
  tobrel::BpsApplyOutcome applied = tobrel::ApplyBpsPatch(patch, source, target);
  const bool ok = applied.status == tobrel::BpsApplyStatus::Applied;
  if (ok != (outcome == Outcome::Applied)) std::abort();
  if (ok && target != expected) std::abort();
  if (!ok && (!target.empty() || applied.reason.empty())) std::abort();
  return 0;
}
