#include "core/rom/checksum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <vector>

#include "core/rom/field_io.h"

namespace tobrel {
namespace {

// The SNES header must lie inside the data.
constexpr std::uint64_t kShortestCartridge = 0x10000;
constexpr std::array<std::uint8_t, 4> kChecksumFieldsCountAs = {0xFF, 0xFF, 0x00, 0x00};

// The sum of the bytes. Whole blocks of a fixed length, summed into 32 bits, let the
// compiler use vector adds; the few bytes after the last block are added one by one.
std::uint64_t SumOf(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kBlock = 4096;  // 4096 * 255 fits in 32 bits
  const std::uint8_t* data = bytes.data();
  std::size_t wholeBlocks = bytes.size() / kBlock;
  std::uint64_t total = 0;
  for (std::size_t block = 0; block < wholeBlocks; ++block, data += kBlock) {
    std::uint32_t blockSum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) blockSum += data[i];
    total += blockSum;
  }
  for (std::size_t i = wholeBlocks * kBlock; i < bytes.size(); ++i) total += bytes[i];
  return total;
}

// Sums the data piece by piece in file order, so a whole image never has to be held.
class ChecksumSum {
 public:
  ChecksumSum(std::uint64_t length, std::uint64_t fieldsAt) : m_fieldsAt(fieldsAt) {
    if (length < kShortestCartridge) return;
    m_mirrored = std::bit_floor(length);
    if (m_mirrored == length) {
      m_computable = true;
      return;
    }
    std::uint64_t rest = length - m_mirrored;
    m_computable = m_mirrored % rest == 0;
    m_repeats = m_mirrored / (m_computable ? rest : 1);
  }

  bool Computable() const { return m_computable; }

  void Add(std::uint64_t position, std::span<const std::uint8_t> bytes) {
    std::uint64_t end = position + bytes.size();
    std::uint64_t split = std::clamp(m_mirrored, position, end) - position;
    m_head += SumOf(bytes.first(split));
    m_tail += SumOf(bytes.subspan(split));
    // The checksum fields count as FF FF 00 00 whatever they hold; in an ExHiROM image
    // they lie in the mirrored part.
    for (std::uint64_t at = m_fieldsAt; at < m_fieldsAt + 4; ++at) {
      if (at < position || at >= end) continue;
      std::uint64_t& part = at < m_mirrored ? m_head : m_tail;
      part -= bytes[at - position];
      part += kChecksumFieldsCountAs[at - m_fieldsAt];
    }
  }

  std::uint16_t Result() const {
    return static_cast<std::uint16_t>((m_head + m_repeats * m_tail) & 0xFFFF);
  }

 private:
  std::uint64_t m_fieldsAt;
  std::uint64_t m_mirrored = 0;  // P: the largest power of two not above the length
  std::uint64_t m_repeats = 0;   // P / R
  bool m_computable = false;
  std::uint64_t m_head = 0;
  std::uint64_t m_tail = 0;
};

std::optional<std::uint16_t> ComputedFromStream(RomImage& rom) {
  RomStream& stream = rom.stream;
  if (!stream.IsOpen()) return std::nullopt;
  std::uint64_t fileLength = stream.SeekEnd();
  if (fileLength < rom.cartridgeStart) return std::nullopt;
  ChecksumSum sum(fileLength - rom.cartridgeStart, ChecksumFieldsAt(rom));
  if (!sum.Computable()) return std::nullopt;

  // Through the stream, which has the writes of an open step (the checksum fixed after
  // other changes of the same step).
  stream.Seek(rom.cartridgeStart);
  std::vector<std::uint8_t> chunk(256 * 1024);
  std::uint64_t position = 0;
  for (;;) {
    std::size_t got = stream.Read(chunk);
    if (got == 0) break;
    sum.Add(position, std::span<const std::uint8_t>(chunk.data(), got));
    position += got;
  }
  stream.Seek(rom.cartridgeStart);  // leaves the stream in a known state for the next caller
  if (position != fileLength - rom.cartridgeStart) return std::nullopt;
  return sum.Result();
}

}  // namespace

std::optional<std::uint16_t> CartridgeChecksum(std::span<const std::uint8_t> cartridge, std::uint64_t fieldsAt) {
  ChecksumSum sum(cartridge.size(), fieldsAt);
  if (!sum.Computable()) return std::nullopt;
  sum.Add(0, cartridge);
  return sum.Result();
}

std::optional<ChecksumState> CheckChecksum(RomImage& rom) {
  std::optional<std::uint16_t> computed = ComputedFromStream(rom);
  if (!computed) return std::nullopt;
  ChecksumState state;
  state.computed = *computed;
  const std::uint64_t complementAt = std::uint64_t{rom.cartridgeStart} + ChecksumFieldsAt(rom);
  state.complement = static_cast<std::uint16_t>(ReadField(rom.stream, complementAt, 2));
  state.stored = static_cast<std::uint16_t>(ReadField(rom.stream, complementAt + 2, 2));
  return state;
}

std::optional<ChecksumState> FixChecksum(RomImage& rom) {
  std::optional<ChecksumState> state = CheckChecksum(rom);
  if (!state || state->Valid()) return state;
  std::uint16_t complement = static_cast<std::uint16_t>(state->computed ^ 0xFFFF);
  const std::uint64_t complementAt = std::uint64_t{rom.cartridgeStart} + ChecksumFieldsAt(rom);
  state->complement = static_cast<std::uint16_t>(WriteField(rom.stream, complementAt, complement, 2));
  state->stored = static_cast<std::uint16_t>(WriteField(rom.stream, complementAt + 2, state->computed, 2));
  return state;
}

}  // namespace tobrel
