#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/diff/rom_diff.h"

namespace tobrel {

// Bit i set where byte i of the `count` (at most 64) bytes at `a` and `b` differ.
inline std::uint64_t DifferingMask(const std::uint8_t* a, const std::uint8_t* b, unsigned count) {
  std::uint64_t mask = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: each differing byte's top bit set, then the eight top bits
    // gathered into one byte by a multiply whose partial products never carry.
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    constexpr std::uint64_t kTop = 0x8080808080808080;
    constexpr std::uint64_t kGather = 0x0102040810204080;
    unsigned word = 0;
    for (; word + 8 <= count; word += 8) {
      std::uint64_t wordA;
      std::uint64_t wordB;
      std::memcpy(&wordA, a + word, 8);
      std::memcpy(&wordB, b + word, 8);
      const std::uint64_t x = wordA ^ wordB;
      const std::uint64_t top = (((x & kLow7) + kLow7) | x) & kTop;
      mask |= (((top >> 7) * kGather) >> 56) << word;
    }
    for (unsigned i = word; i < count; ++i) mask |= std::uint64_t{a[i] != b[i]} << i;
  } else {
    for (unsigned i = 0; i < count; ++i) mask |= std::uint64_t{a[i] != b[i]} << i;
  }
  return mask;
}

// Hands `found` each run [base + i, base + j) of differing bytes among the `size` bytes
// at `a` and `b`, 64 bytes compared at a time into a mask whose bits give the runs.
template <typename Found>
void ForEachDifferingRun(const std::uint8_t* a, const std::uint8_t* b, std::uint64_t size,
                         std::uint64_t base, Found found) {
  constexpr unsigned kBlock = 64;
  bool inRun = false;
  std::uint64_t runStart = 0;
  for (std::uint64_t block = 0; block < size; block += kBlock) {
    const auto count = static_cast<unsigned>(std::min<std::uint64_t>(kBlock, size - block));
    if (!inRun && count == kBlock && std::memcmp(a + block, b + block, kBlock) == 0) continue;
    const std::uint64_t differs = DifferingMask(a + block, b + block, count);
    unsigned bit = 0;
    while (bit < count) {
      // Past `count` the bits of `differs` are clear: no run opens there, and an open
      // run is closed at the end below.
      const std::uint64_t wanted = inRun ? ~differs : differs;
      const std::uint64_t rest = wanted >> bit;
      if (rest == 0) break;
      bit += static_cast<unsigned>(std::countr_zero(rest));
      if (bit >= count) break;
      if (inRun) {
        found(base + runStart, base + block + bit);
      } else {
        runStart = block + bit;
      }
      inRun = !inRun;
    }
  }
  if (inRun) found(base + runStart, base + size);
}

// The "bytes" lines of the differing bytes no other line names, fed in order: bytes
// less than 16 equal bytes apart share a line. A report of a heavily changed image has
// as many differing bytes as lines of text has characters, so they are taken 64 at a
// time as a mask, and only a byte that starts a line is looked at alone.
class ByteRunLines {
 public:
  // The lines go to `sink`, each with report slot `slot`.
  ByteRunLines(DifferenceSink& sink, std::size_t slot);

  // The `size` bytes at `a` and `b`, at cartridge offset `base`; later calls go on at
  // higher offsets, with gaps where bytes were named by other lines.
  void Scan(const std::uint8_t* a, const std::uint8_t* b, std::uint64_t size, std::uint64_t base);
  // Hands on the open line, if any.
  void Finish();

 private:
  void Add(std::uint64_t differs, std::uint64_t at);
  void Count(std::uint64_t differs, std::uint64_t at);

  DifferenceSink& m_sink;
  Difference m_line;
  bool m_open = false;
};

}  // namespace tobrel
