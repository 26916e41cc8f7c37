#include "core/patch/bps_copy_apply.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/bps_plan.h"
#include "core/patch/patched_copy.h"

namespace tobrel {
namespace {

// The CRC32 of the result, fed in the result's order while the source streams past: a
// piece of the source's own bytes as the stream reaches them, the plan's own bytes at
// once.
class ResultChecksum {
 public:
  explicit ResultChecksum(const BpsPlan& plan) : m_plan(plan) {}

  // The source's bytes [from, from + size) are at `bytes`.
  void Stream(std::uint64_t from, const std::uint8_t* bytes, std::size_t size) {
    const std::uint64_t end = from + size;
    while (m_piece < m_plan.pieces.size()) {
      const BpsPiece& piece = m_plan.pieces[m_piece];
      if (!piece.fromSource) {
        m_crc = Crc32(m_crc, m_plan.BytesOf(piece), static_cast<std::size_t>(piece.length));
        ++m_piece;
        continue;
      }
      const std::uint64_t start = piece.start + m_done;
      const std::uint64_t stop = std::min(piece.start + piece.length, end);
      if (start >= stop) return;  // the stream has yet to reach it
      m_crc = Crc32(m_crc, bytes + (start - from), static_cast<std::size_t>(stop - start));
      m_done += stop - start;
      if (m_done < piece.length) return;
      m_done = 0;
      ++m_piece;
    }
  }

  // Once the whole source has streamed past.
  std::uint32_t Value() {
    Stream(0, nullptr, 0);
    return m_crc;
  }

 private:
  const BpsPlan& m_plan;
  std::size_t m_piece = 0;
  std::uint64_t m_done = 0;  // of the current piece, when the source gives it
  std::uint32_t m_crc = 0;
};

// What streaming the ROM once finds: the CRC32 of the whole image, of the source within
// it and of the result.
struct StreamedChecksums {
  bool complete = false;  // the whole image was read
  std::string error;
  std::uint32_t whole = 0;
  std::uint32_t source = 0;
  std::uint32_t result = 0;
};

StreamedChecksums StreamRom(FileToRead& rom, std::size_t sourceStart, const BpsPlan* plan) {
  StreamedChecksums sums;
  std::optional<ResultChecksum> result;
  if (plan != nullptr) result.emplace(*plan);
  constexpr std::size_t kPiece = std::size_t{1} << 17;
  auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
  std::uint32_t header = 0;
  std::uint64_t at = 0;
  const std::uint64_t size = rom.SizeAtOpen();
  if (!platform::SeekFile(rom.Handle(), 0)) {
    sums.error = "the file can't be read from its start";
    return sums;
  }
  while (at < size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - at));
    const std::size_t got = std::fread(piece.get(), 1, want, rom.Handle());
    if (got == 0) break;
    // The header's bytes first, then the source's.
    const std::size_t inHeader =
        at < sourceStart ? static_cast<std::size_t>(std::min<std::uint64_t>(sourceStart - at, got))
                         : 0;
    header = Crc32(header, piece.get(), inHeader);
    sums.source = Crc32(sums.source, piece.get() + inHeader, got - inHeader);
    if (result && got > inHeader)
      result->Stream(at + inHeader - sourceStart, piece.get() + inHeader, got - inHeader);
    at += got;
  }
  sums.complete = at == size && !std::ferror(rom.Handle());
  const std::uint64_t sourceSize = size > sourceStart ? size - sourceStart : 0;
  sums.whole = sourceStart == 0
                   ? sums.source
                   : Crc32Combine(header, sums.source, static_cast<std::uint32_t>(sourceSize));
  if (result) sums.result = result->Value();
  return sums;
}

// The result made in memory, and the bytes of it that differ from the ROM written into
// the copy. Runs of differing bytes a few equal bytes apart are written as one.
PatchApplyResult ApplyInMemoryToCopy(FileToRead& romFile, const std::string& romPath,
                                     const PatchData& patch, const OutputTarget& output,
                                     const OutputGuard& guard) {
  PatchApplyResult result;
  std::vector<std::uint8_t> rom;
  std::string reason;
  if (!romFile.ReadAll(rom, reason)) {
    result.error = CouldNotReadRomText(romPath, reason);
    return result;
  }
  PatchedImage patched = ApplyBpsInMemory(patch, rom);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  PatchedCopy copy(romFile, romPath, output);
  if (!copy.Start(guard, rom.size(), result.error)) return result;
  constexpr std::size_t kBlock = 256;
  constexpr std::size_t kJoinGap = 64;
  const std::vector<std::uint8_t>& made = patched.bytes;
  const std::size_t common = std::min(rom.size(), made.size());
  std::size_t runStart = 0;
  std::size_t runEnd = 0;  // no run when equal to runStart
  auto flush = [&] {
    if (runEnd > runStart) copy.WriteAt(runStart, made.data() + runStart, runEnd - runStart);
    runStart = runEnd = 0;
  };
  for (std::size_t block = 0; block < common; block += kBlock) {
    const std::size_t end = std::min(block + kBlock, common);
    if (std::memcmp(rom.data() + block, made.data() + block, end - block) == 0) continue;
    for (std::size_t i = block; i < end; ++i) {
      if (rom[i] == made[i]) continue;
      if (runEnd > runStart && i - runEnd > kJoinGap) flush();
      if (runEnd == runStart) runStart = i;
      runEnd = i + 1;
    }
  }
  flush();
  if (made.size() > rom.size())
    copy.WriteAt(rom.size(), made.data() + rom.size(), made.size() - rom.size());
  if (made.size() < rom.size()) copy.Resize(made.size());
  result.applied = copy.Commit(result.error);
  result.headerKept = result.applied && patched.headerKept;
  return result;
}

}  // namespace

PatchApplyResult ApplyBpsToCopy(const std::string& romPath, const PatchData& patch,
                                const OutputTarget& output, const OutputGuard& guard) {
  PatchApplyResult result;
  FileToRead rom;
  std::string reason;
  if (!rom.Open(romPath, PatchFileLimit(patch.kind), reason)) {
    result.error = CouldNotReadRomText(romPath, reason);
    return result;
  }
  // The order of the checks, and their messages, are ApplyBpsPatch's.
  BpsHeader header;
  BpsApplyOutcome outcome = ReadBpsHeader(patch.bytes, header);
  BpsPlan plan;
  std::optional<std::size_t> sourceStart;
  bool tooLarge = false;
  BpsPlanStatus planned = BpsPlanStatus::Planned;
  if (outcome.status == BpsApplyStatus::Applied) {
    sourceStart = BpsSourceStart(rom.SizeAtOpen(), header.sourceSize);
    tooLarge = sourceStart && header.targetSize > kBpsMaxFileSize - *sourceStart;
    if (sourceStart && !tooLarge) planned = PlanBpsPatch(patch.bytes, header, plan, outcome.reason);
    // A patch that moves data is applied in memory, which checks it all again.
    if (planned == BpsPlanStatus::NoPlan)
      return ApplyInMemoryToCopy(rom, romPath, patch, output, guard);
    StreamedChecksums sums =
        StreamRom(rom, sourceStart.value_or(0), sourceStart && !tooLarge ? &plan : nullptr);
    if (!sums.complete) {
      result.error = CouldNotReadRomText(
          romPath, sums.error.empty() ? "the file changed while it was read" : sums.error);
      return result;
    }
    if (!sourceStart || sums.source != header.sourceCrc) {
      outcome = WrongSourceOutcome(header, rom.SizeAtOpen(), sums.whole);
    } else if (tooLarge) {
      outcome = TooLargeOutcome(header.targetSize + *sourceStart);
    } else if (planned == BpsPlanStatus::Malformed) {
      outcome.status = BpsApplyStatus::Malformed;
    } else if (sums.result != header.targetCrc) {
      outcome = WrongResultOutcome(sums.result, header.targetCrc);
    }
  }
  if (outcome.status != BpsApplyStatus::Applied) {
    result.error = BpsOutcomeText(patch, outcome);
    return result;
  }
  PatchedCopy copy(rom, romPath, output);
  if (!copy.Start(guard, rom.SizeAtOpen(), result.error)) return result;
  for (const BpsPiece& piece : plan.pieces) {
    if (!piece.fromSource) {
      copy.WriteAt(*sourceStart + piece.start, plan.BytesOf(piece),
                   static_cast<std::size_t>(piece.length));
    }
  }
  const std::uint64_t resultSize = *sourceStart + header.targetSize;
  if (copy.Length() != resultSize) copy.Resize(resultSize);
  result.applied = copy.Commit(result.error);
  result.headerKept = result.applied && *sourceStart != 0;
  return result;
}

}  // namespace tobrel
