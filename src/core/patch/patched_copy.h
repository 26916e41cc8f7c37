#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/output_file.h"
#include "core/files/replacing_file.h"

namespace tobrel {

// "Could not read the ROM "PATH": REASON"
// Why the output `file` was not written: the guard's refusal as it stands, or "Could
// not write "PATH": reason".
std::string CouldNotWriteText(const OutputFile& file, const OutputTarget& output);
std::string CouldNotReadRomText(const std::string& romPath, const std::string& reason);

// The patched image written to a file: it starts as a copy of the ROM the kernel makes,
// then only what the patch changes is written into it. The ROM must stay as it was read
// from start to end, or nothing is written.
class PatchedCopy {
 public:
  PatchedCopy(FileToRead& rom, const std::string& romPath, const OutputTarget& output)
      : m_rom(rom), m_romPath(romPath), m_output(output) {}

  // Opens the output through the guard and copies the first `size` bytes of the ROM into
  // it. False with the message for the user when the output is refused or the copy failed.
  bool Start(const OutputGuard& guard, std::uint64_t size, std::string& error);
  void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
  void Resize(std::uint64_t size);
  // The result's length so far.
  std::uint64_t Length() const { return m_length; }
  // Ends the result: synced and renamed over the output, once the ROM is found unchanged.
  bool Commit(std::string& error);

 private:
  bool RomChanged(std::string& error);

  FileToRead& m_rom;
  const std::string& m_romPath;
  const OutputTarget& m_output;
  OutputFile m_file;
  std::uint64_t m_length = 0;
};

}  // namespace tobrel
