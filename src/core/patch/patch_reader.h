#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace tobrel {

// The bytes of a patch read front to back: held whole in memory, or read from its open
// file a piece at a time, so that applying a large patch costs one piece of memory
// rather than the patch's size. Keeps the CRC32 of every byte read so far.
class PatchReader {
 public:
  explicit PatchReader(std::span<const std::uint8_t> bytes);
  // The open `file` of `size` bytes, read from its start; the file stays the caller's.
  PatchReader(std::FILE* file, std::uint64_t size);
  PatchReader(const PatchReader&) = delete;
  PatchReader& operator=(const PatchReader&) = delete;

  std::uint64_t Size() const { return m_size; }
  // How many bytes were read so far.
  std::uint64_t Offset() const { return m_base + m_at; }

  // The next byte; false at the end of the patch or when the file can't be read.
  bool Next(std::uint8_t& byte) {
    if (m_at == m_end && !Refill()) return false;
    byte = m_data[m_at++];
    return true;
  }
  // The next `count` bytes into `out` (or passed over when `out` is null); false when
  // the patch ends first.
  bool Read(std::uint8_t* out, std::uint64_t count);
  bool Skip(std::uint64_t count) { return Read(nullptr, count); }
  // The `count` bytes at `at`, without moving on.
  bool ReadAt(std::uint64_t at, std::uint8_t* out, std::size_t count);
  // Back to the start, to read the patch again.
  bool Rewind();

  // The CRC32 of the bytes read so far.
  std::uint32_t Crc();
  // Why the file could not be read as it was when it was opened; empty when it could.
  const std::string& Failure() const { return m_failure; }

 private:
  bool Refill();
  void Fail(int error);

  std::FILE* m_file = nullptr;
  std::uint64_t m_size = 0;
  std::unique_ptr<std::uint8_t[]> m_piece;
  const std::uint8_t* m_data = nullptr;
  std::uint64_t m_base = 0;  // where m_data[0] is in the patch
  std::size_t m_at = 0;      // the next byte of m_data
  std::size_t m_end = 0;     // the bytes m_data holds
  std::size_t m_crcAt = 0;   // m_crc covers the patch up to m_data[m_crcAt]
  std::uint32_t m_crc = 0;
  std::string m_failure;
};

}  // namespace tobrel
