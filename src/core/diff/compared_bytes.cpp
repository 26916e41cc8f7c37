/*
 * Serves matching stretches of two open files from a pair of buffers that share one start and one
 * length. A request inside the buffered stretch is answered without reading; another one refills
 * both buffers from its own start, so pointers handed out earlier then see other bytes.
 */
#include "core/diff/compared_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"

namespace tobrel {

BytesFromFiles::BytesFromFiles(Side a, Side b, std::uint64_t common)
    : m_sides{a, b},
      m_common(common),
      // Not zeroed: every byte is read before it is looked at.
      m_buffers{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kWindow]),
                std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kWindow])} {}

bool BytesFromFiles::Window(std::uint64_t start, std::uint64_t size, const std::uint8_t*& a,
                            const std::uint8_t*& b) {
  // With bytes 0 to 65535 buffered, a request for 1000 bytes at 65000 ends at 66000 and reloads
  // from 65000.
  if (m_length == 0 || start < m_start || start + size > m_start + m_length) {
    m_start = start;
    m_length = std::min<std::uint64_t>(kWindow, m_common - start);
    if (!Read(0) || !Read(1)) {
      // One buffer may already be overwritten, so neither can be used again.
      m_length = 0;
      return false;
    }
  }
  a = m_buffers[0].get() + (start - m_start);
  b = m_buffers[1].get() + (start - m_start);
  return true;
}

bool BytesFromFiles::Read(int side) {
  const Side& from = m_sides[side];
  std::FILE* file = from.file.Handle();
  // Cleared so that a value left by an earlier call isn't reported as this failure's reason.
  errno = 0;
  if (platform::SeekFile(file, from.cartridgeStart + m_start) &&
      std::fread(m_buffers[side].get(), 1, static_cast<std::size_t>(m_length), file) == m_length) {
    return true;
  }
  // A short read without an error: the file is shorter now than when it was opened.
  const int error = errno;
  m_error = ShownPath(from.path) + ": " +
            (std::ferror(file) != 0 && error != 0 ? std::generic_category().message(error)
                                                  : std::string(kChangedWhileReadText));
  return false;
}

}  // namespace tobrel
