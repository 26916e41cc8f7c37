#include "core/patch/patch_file_apply.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ips_format.h"
#include "core/patch/ips_patcher.h"

namespace tobrel {
namespace {

std::string CouldNotReadRom(const std::string& romPath, const std::string& reason) {
  return "Could not read the ROM \"" + ShownPath(romPath) + "\": " + reason;
}

std::string CouldNotWrite(const OutputFile& file, const OutputTarget& output) {
  return file.Refused() ? file.Reason()
                        : "Could not write \"" + ShownPath(output.Path()) + "\": " + file.Reason();
}

// The result starts as a copy of the ROM made by the kernel; then only what the patch
// changes is written into it. Both ends check that the ROM stayed the one read.
class PatchedCopy {
 public:
  PatchedCopy(FileToRead& rom, const std::string& romPath, const OutputTarget& output)
      : m_rom(rom), m_romPath(romPath), m_output(output) {}

  // False with `error` when the output is refused or the copy failed.
  bool Start(const OutputGuard& guard, std::uint64_t size, std::string& error) {
    if (!m_file.Open(m_output, guard)) {
      error = CouldNotWrite(m_file, m_output);
      return false;
    }
    m_length = m_file.StartFromCopy(m_rom.Handle(), size);
    if (m_length != size && m_file.Reason().empty()) return RomChanged(error);
    return true;
  }

  void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    m_file.WriteAt(offset, data, size);
    m_length = std::max<std::uint64_t>(m_length, offset + size);
  }

  void Resize(std::uint64_t size) {
    m_file.Resize(size);
    m_length = size;
  }

  std::uint64_t Length() const { return m_length; }

  bool Commit(std::string& error) {
    if (!m_rom.Unchanged()) {
      m_file.Discard();
      return RomChanged(error);
    }
    if (m_file.Commit()) return true;
    error = CouldNotWrite(m_file, m_output);
    return false;
  }

 private:
  bool RomChanged(std::string& error) {
    error = CouldNotReadRom(m_romPath, "the file changed while it was read");
    return false;
  }

  FileToRead& m_rom;
  const std::string& m_romPath;
  const OutputTarget& m_output;
  OutputFile m_file;
  std::uint64_t m_length = 0;
};

PatchApplyResult ApplyIpsToCopy(const std::string& romPath, const PatchData& patch,
                                const OutputTarget& output, const OutputGuard& guard) {
  PatchApplyResult result;
  FileToRead rom;
  std::string reason;
  if (!rom.Open(romPath, PatchFileLimit(patch.kind), reason)) {
    result.error = CouldNotReadRom(romPath, reason);
    return result;
  }
  IpsPatchShape shape;
  if (!CheckIpsPatch(patch.bytes, shape, reason)) {
    result.error = "\"" + ShownPath(patch.path) + "\" is not a valid IPS patch: " + reason + ".";
    return result;
  }
  PatchedCopy copy(rom, romPath, output);
  if (!copy.Start(guard, rom.SizeAtOpen(), result.error)) return result;
  std::vector<std::uint8_t> run;
  ForEachIpsRecord(patch.bytes, [&](const IpsRecord& record) {
    if (record.run) {
      run.assign(record.length, record.runValue);
      copy.WriteAt(record.offset, run.data(), run.size());
    } else {
      copy.WriteAt(record.offset, record.data, record.length);
    }
  });
  if (shape.truncateTo && *shape.truncateTo < copy.Length()) copy.Resize(*shape.truncateTo);
  result.applied = copy.Commit(result.error);
  return result;
}

// Writes the bytes of `result` that differ from `rom` (at the same offsets) into the copy
// of the ROM, then gives it the result's length. Runs of differing bytes a few equal
// bytes apart are written as one.
void WriteDifferences(const std::vector<std::uint8_t>& rom, const std::vector<std::uint8_t>& result,
                      PatchedCopy& copy) {
  constexpr std::size_t kBlock = 256;
  constexpr std::size_t kJoinGap = 64;
  const std::size_t common = std::min(rom.size(), result.size());
  std::size_t runStart = 0;
  std::size_t runEnd = 0;  // empty when equal to runStart
  auto flush = [&] {
    if (runEnd > runStart) copy.WriteAt(runStart, result.data() + runStart, runEnd - runStart);
    runStart = runEnd = 0;
  };
  for (std::size_t block = 0; block < common; block += kBlock) {
    const std::size_t end = std::min(block + kBlock, common);
    if (std::memcmp(rom.data() + block, result.data() + block, end - block) == 0) continue;
    for (std::size_t i = block; i < end; ++i) {
      if (rom[i] == result[i]) continue;
      if (runEnd > runStart && i - runEnd > kJoinGap) flush();
      if (runEnd == runStart) runStart = i;
      runEnd = i + 1;
    }
  }
  flush();
  if (result.size() > rom.size()) {
    copy.WriteAt(rom.size(), result.data() + rom.size(), result.size() - rom.size());
  } else if (result.size() < rom.size()) {
    copy.Resize(result.size());
  }
}

PatchApplyResult ApplyBpsToCopy(const std::string& romPath, const PatchData& patch,
                                const OutputTarget& output, const OutputGuard& guard) {
  PatchApplyResult result;
  FileToRead romFile;
  std::vector<std::uint8_t> rom;
  std::string reason;
  if (!romFile.Open(romPath, PatchFileLimit(patch.kind), reason) || !romFile.ReadAll(rom, reason)) {
    result.error = CouldNotReadRom(romPath, reason);
    return result;
  }
  // The whole result is built and checked first: the source's and the result's
  // checksums must hold before anything is written.
  PatchedImage patched = ApplyBpsInMemory(patch, rom);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  PatchedCopy copy(romFile, romPath, output);
  if (!copy.Start(guard, rom.size(), result.error)) return result;
  WriteDifferences(rom, patched.bytes, copy);
  result.applied = copy.Commit(result.error);
  result.headerKept = result.applied && patched.headerKept;
  return result;
}

// To a stream: the patched image whole, as nothing can be copied into a stream.
PatchApplyResult ApplyToStream(const std::string& romPath, const std::string& patchPath,
                               PatchKind kind, const OutputTarget& output,
                               const OutputGuard& guard) {
  PatchApplyResult result;
  PatchedImage patched = PatchRomInMemory(romPath, patchPath, kind);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  OutputFile file;
  if (file.Open(output, guard)) {
    file.Write(patched.bytes.data(), patched.bytes.size());
    if (file.Commit()) {
      result.applied = true;
      result.headerKept = patched.headerKept;
      return result;
    }
  }
  result.error = CouldNotWrite(file, output);
  return result;
}

}  // namespace

PatchKind DetectPatchKind(const std::string& patchPath) {
  bool notRegular = false;
  std::error_code error;
  std::FILE* file =
      platform::OpenRegularFile(patchPath, platform::OpenMode::Read, notRegular, error);
  if (file == nullptr) return PatchKind::Unknown;
  std::uint8_t start[kIpsHeaderSize] = {};
  std::size_t got = std::fread(start, 1, sizeof start, file);
  std::fclose(file);
  return PatchKindOf(std::span<const std::uint8_t>(start, got));
}

PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath,
                                PatchKind kind, const OutputTarget& output,
                                const OutputGuard& guard) {
  OutputGuard outputGuard = guard;
  outputGuard.inputs.push_back(romPath);
  outputGuard.inputs.push_back(patchPath);
  if (output.IsStream()) return ApplyToStream(romPath, patchPath, kind, output, outputGuard);
  PatchApplyResult result;
  PatchData patch;
  if (!ReadPatchFile(patchPath, kind, patch, result.error)) return result;
  return patch.kind == PatchKind::Ips ? ApplyIpsToCopy(romPath, patch, output, outputGuard)
                                      : ApplyBpsToCopy(romPath, patch, output, outputGuard);
}

}  // namespace tobrel
