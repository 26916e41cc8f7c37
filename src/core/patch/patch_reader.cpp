/*
 * Hands out a patch front to back, from memory or from a file in pieces, and keeps a CRC32 of what
 * was passed. For memory, m_data spans the whole patch; for a file, Refill replaces the piece and
 * moves m_base along. The CRC is worked out late, from m_crcAt up to m_at. The first failure is
 * kept, and no further piece is read after it.
 */
#include "core/patch/patch_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files/platform.h"
#include "core/patch/bps_format.h"

namespace tobrel {
namespace {

// Large enough that reading costs little more than the system's own copy, small enough
// to stay in the processor's cache.
constexpr std::size_t kPatchPieceSize = std::size_t{1} << 17;

}  // namespace

PatchReader::PatchReader(std::span<const std::uint8_t> bytes)
    : m_size(bytes.size()), m_data(bytes.data()), m_end(bytes.size()) {}

PatchReader::PatchReader(std::FILE* file, std::uint64_t size)
    : m_file(file),
      m_size(size),
      m_piece(std::make_unique_for_overwrite<std::uint8_t[]>(kPatchPieceSize)),
      m_data(m_piece.get()) {
  if (!platform::SeekFile(m_file, 0)) Fail(errno);
}

bool PatchReader::Refill() {
  if (m_file == nullptr || !m_failure.empty()) return false;
  // Must come before the piece is overwritten, or its last bytes would be missing from the CRC.
  Crc();
  m_base += m_end;
  m_at = m_end = m_crcAt = 0;
  if (m_base >= m_size) return false;
  // A patch of 300000 bytes comes in pieces of 131072, 131072 and 37856.
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(kPatchPieceSize, m_size - m_base));
  errno = 0;
  m_end = std::fread(m_piece.get(), 1, want, m_file);
  if (m_end < want) {
    // Shorter than it was when opened: read no further, as what follows is unknown.
    Fail(std::ferror(m_file) ? errno : 0);
    return false;
  }
  return true;
}

bool PatchReader::Read(std::uint8_t* out, std::uint64_t count) {
  while (count > 0) {
    if (m_at == m_end && !Refill()) return false;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_end - m_at));
    if (out != nullptr) {
      std::memcpy(out, m_data + m_at, n);
      out += n;
    }
    // Skipped bytes move m_at too, so the CRC covers them.
    m_at += n;
    count -= n;
  }
  return true;
}

bool PatchReader::ReadAt(std::uint64_t at, std::uint8_t* out, std::size_t count) {
  // `at` is tested first so that the subtraction can't wrap.
  if (at > m_size || count > m_size - at) return false;
  if (m_file == nullptr) {
    std::memcpy(out, m_data + at, count);
    return true;
  }
  if (!m_failure.empty()) return false;
  errno = 0;
  // Then back to where the pieces are read from.
  if (!platform::SeekFile(m_file, at) || std::fread(out, 1, count, m_file) != count ||
      !platform::SeekFile(m_file, m_base + m_end)) {
    Fail(std::ferror(m_file) ? errno : 0);
    return false;
  }
  return true;
}

bool PatchReader::Rewind() {
  m_crc = 0;
  m_at = m_crcAt = 0;
  if (m_file == nullptr) return true;
  // An empty piece makes the next read refill; in memory m_end must keep the whole size.
  m_base = m_end = 0;
  if (!m_failure.empty()) return false;
  if (!platform::SeekFile(m_file, 0)) {
    Fail(errno);
    return false;
  }
  return true;
}

std::uint32_t PatchReader::Crc() {
  m_crc = Crc32(m_crc, m_data + m_crcAt, m_at - m_crcAt);
  m_crcAt = m_at;
  return m_crc;
}

void PatchReader::Fail(int error) {
  if (!m_failure.empty()) return;
  m_failure = error != 0 ? std::strerror(error) : "the file changed while it was read";
}

}  // namespace tobrel
