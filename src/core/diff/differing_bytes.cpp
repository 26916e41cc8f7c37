#include "core/diff/differing_bytes.h"

namespace tobrel {
namespace {

// The most equal bytes between two differing bytes of one line.
constexpr std::uint64_t kMostEqualBetween = 15;

}  // namespace

ByteRunLines::ByteRunLines(DifferenceSink& sink, std::size_t slot) : m_sink(sink) {
  m_line.kind = DifferenceKind::Bytes;
  m_line.table = "bytes";
  m_line.slot = slot;
}

void ByteRunLines::Scan(const std::uint8_t* a, const std::uint8_t* b, std::uint64_t size,
                        std::uint64_t base) {
  constexpr unsigned kBlock = 64;
  for (std::uint64_t block = 0; block < size; block += kBlock) {
    const auto count = static_cast<unsigned>(std::min<std::uint64_t>(kBlock, size - block));
    if (count == kBlock && std::memcmp(a + block, b + block, kBlock) == 0) continue;
    const std::uint64_t differs = DifferingMask(a + block, b + block, count);
    if (differs != 0) Add(differs, base + block);
  }
}

void ByteRunLines::Finish() {
  if (m_open) m_sink.Add(m_line);
  m_open = false;
}

// The differing bytes of one block at `at`, bit i for byte at + i.
void ByteRunLines::Add(std::uint64_t differs, std::uint64_t at) {
  // Bit i of `near` is set when one of the 16 bytes before byte i differs.
  std::uint64_t near = differs << 1;
  near |= near << 1;
  near |= near << 2;
  near |= near << 4;
  near |= near << 8;
  std::uint64_t starts = differs & ~near;
  // The block's first differing byte continues the open line when close enough to its
  // last byte, which lies in an earlier block.
  const auto first = static_cast<unsigned>(std::countr_zero(differs));
  if (m_open && at + first - m_line.end <= kMostEqualBetween + 1) starts &= starts - 1;
  std::uint64_t uncounted = differs;
  for (; starts != 0; starts &= starts - 1) {
    const auto start = static_cast<unsigned>(std::countr_zero(starts));
    const std::uint64_t below = (std::uint64_t{1} << start) - 1;
    Count(uncounted & below, at);
    if (m_open) m_sink.Add(m_line);
    m_open = true;
    m_line.start = at + start;
    m_line.count = 0;
    uncounted &= ~below;
  }
  Count(uncounted, at);
}

void ByteRunLines::Count(std::uint64_t differs, std::uint64_t at) {
  if (differs == 0) return;
  m_line.count += static_cast<std::uint64_t>(std::popcount(differs));
  m_line.end = at + 63 - static_cast<std::uint64_t>(std::countl_zero(differs));
}

}  // namespace tobrel
