/*
 * Builds a patched ROM as an output file that starts as a copy of the original. Start opens the
 * output and copies the ROM, WriteAt and Resize change it, and Commit finishes it; Start must
 * succeed first. m_length follows the output's length throughout.
 */
#include "core/patch/patched_copy.h"

#include <algorithm>

#include "core/files/shown_path.h"

namespace tobrel {

std::string CouldNotWriteText(const OutputFile& file, const OutputTarget& output) {
  return file.Refused() ? file.Reason()
                        : "Could not write \"" + ShownPath(output.Path()) + "\": " + file.Reason();
}

std::string CouldNotReadRomText(const std::string& romPath, const std::string& reason) {
  return "Could not read the ROM \"" + ShownPath(romPath) + "\": " + reason;
}

bool PatchedCopy::Start(const OutputGuard& guard, std::uint64_t size, std::string& error) {
  if (!m_file.Open(m_output, guard)) {
    error = CouldNotWriteText(m_file, m_output);
    return false;
  }
  m_length = m_file.StartFromCopy(m_rom.Handle(), size);
  if (!m_file.Reason().empty()) {
    error = CouldNotWriteText(m_file, m_output);
    return false;
  }
  // A copy of another length than asked for is taken as a changed ROM.
  if (m_length != size) return RomChanged(error);
  return true;
}

void PatchedCopy::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
  m_file.WriteAt(offset, data, size);
  // Writing 4 bytes at 100 makes a length of 102 into 104, but leaves 200 as it is.
  m_length = std::max<std::uint64_t>(m_length, offset + size);
}

void PatchedCopy::Resize(std::uint64_t size) {
  m_file.Resize(size);
  m_length = size;
}

bool PatchedCopy::Commit(std::string& error) {
  // Checked before the commit, while the output can still be discarded.
  if (!m_rom.Unchanged()) return RomChanged(error);
  if (m_file.Commit()) return true;
  error = CouldNotWriteText(m_file, m_output);
  return false;
}

bool PatchedCopy::RomChanged(std::string& error) {
  m_file.Discard();
  error = CouldNotReadRomText(m_romPath, "the file changed while it was read");
  return false;
}

}  // namespace tobrel
