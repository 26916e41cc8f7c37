/*
 * Loads an IPS, BPS or EBP patch, settles which of them it is, and applies it to a ROM held in
 * memory. PatchRomInMemory runs the whole path: the patch is opened first, then the ROM is read
 * under the limit of the patch's kind, and both go to ApplyPatchInMemory. PatchData carries the
 * path, the kind and either the bytes or the still open file between these steps, so its kind must
 * be settled before it is applied. Failures travel back as text for the user.
 */
#include "core/patch/patch_in_memory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ips_format.h"
#include "core/patch/ips_patcher.h"
#include "core/patch/patch_reader.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

std::string CouldNotRead(PatchKind kind, const std::string& path, const std::string& reason) {
  // A FIFO or a device is no patch at all; that says it whole.
  if (reason == ShownPath(path) + " is not a regular file.") return reason;
  // The match above is on the exact wording, so a reason worded otherwise gets this prefix.
  return "Could not read the " + std::string(PatchKindName(kind)) + " \"" + ShownPath(path) +
         "\": " + reason;
}

// An IPS patch followed by a well-formed JSON object is an EBP patch.
void RecognizeEbp(PatchData& patch) {
  if (patch.kind != PatchKind::Ips) return;
  const std::optional<std::size_t> start = EbpMetadataStart(patch.bytes);
  if (!start) return;
  const std::string_view json(reinterpret_cast<const char*>(patch.bytes.data()) + *start,
                              patch.bytes.size() - *start);
  EbpMetadata metadata;
  std::string reason;
  if (!ParseEbpMetadata(json, metadata, reason)) return;  // the IPS checks then say what is wrong
  // Set only once the object has parsed, so a failed parse leaves a plain IPS patch.
  patch.kind = PatchKind::Ebp;
  patch.metadata = std::move(metadata);
  // `bytes` keeps the whole file: if the object starts at 80 of 100 bytes, the records get 80 and
  // `bytes` stays at 100.
  patch.ebpRecords.assign(patch.bytes.begin(),
                          patch.bytes.begin() + static_cast<std::ptrdiff_t>(*start));
}

}  // namespace

const char* PatchKindName(PatchKind kind) {
  switch (kind) {
    case PatchKind::Ips:
      return "IPS patch";
    case PatchKind::Bps:
      return "BPS patch";
    case PatchKind::Ebp:
      return "EBP patch";
    case PatchKind::Unknown:
      break;
  }
  return "patch";
}

std::uint32_t EbpOffsetShift(std::span<const std::uint8_t> rom) {
  RomStream stream;
  stream.OpenMemory(rom, "ROM");
  return IdentifyRomImage(stream).cartridgeStart;
}

// Never says Ebp, which takes the whole content to tell. Each size check comes before its memcmp,
// so a short or empty start is Unknown rather than read past its end.
PatchKind PatchKindOf(std::span<const std::uint8_t> start) {
  if (start.size() >= kBpsMagicSize && std::memcmp(start.data(), kBpsMagic, kBpsMagicSize) == 0) {
    return PatchKind::Bps;
  }
  if (start.size() >= kIpsHeaderSize &&
      std::memcmp(start.data(), kIpsHeader, kIpsHeaderSize) == 0) {
    return PatchKind::Ips;
  }
  return PatchKind::Unknown;
}

PatchKind PatchKindOfFile(std::FILE* file) {
  std::uint8_t start[kIpsHeaderSize] = {};
  std::size_t got = 0;
  // A failed seek leaves `got` at 0, which PatchKindOf answers with Unknown.
  if (platform::SeekFile(file, 0)) got = std::fread(start, 1, sizeof start, file);
  return PatchKindOf(std::span<const std::uint8_t>(start, got));
}

std::size_t PatchFileLimit(PatchKind kind) {
  // Unknown gets the BPS limit here; RecognizePatch applies the IPS one once the kind is known.
  return kind == PatchKind::Ips || kind == PatchKind::Ebp ? kIpsMaxFileSize : kBpsMaxFileSize;
}

namespace {

// ReadPatchFile, or OpenPatchFile when `keepBpsOpen`.
bool LoadPatchFile(const std::string& path, PatchKind kind, PatchData& patch, std::string& error,
                   bool keepBpsOpen) {
  patch.path = path;
  patch.kind = kind;
  std::string reason;
  // Either kind is read up to the larger limit, then held to its own.
  auto file = std::make_unique<FileToRead>();
  bool read = file->Open(path, PatchFileLimit(kind), reason);
  if (read && keepBpsOpen &&
      (kind == PatchKind::Bps ||
       (kind == PatchKind::Unknown && PatchKindOfFile(file->Handle()) == PatchKind::Bps))) {
    patch.kind = PatchKind::Bps;
    // The PatchData owns the open file from here on, and ApplyPatchInMemory reads from it.
    patch.file = std::move(file);
    return true;
  }
  if (!read || !file->ReadAll(patch.bytes, reason)) {
    // DescribePatchFile takes bytes left under an Unknown kind to mean a file that was read but
    // not recognized, so a failed read must leave none.
    patch.bytes.clear();
    error = CouldNotRead(kind, path, reason);
    return false;
  }
  if (kind != PatchKind::Unknown) {
    RecognizeEbp(patch);
    return true;
  }
  return RecognizePatch(patch, error);
}

}  // namespace

bool ReadPatchFile(const std::string& path, PatchKind kind, PatchData& patch, std::string& error) {
  return LoadPatchFile(path, kind, patch, error, false);
}

bool OpenPatchFile(const std::string& path, PatchKind kind, PatchData& patch, std::string& error) {
  return LoadPatchFile(path, kind, patch, error, true);
}

bool RecognizePatch(PatchData& patch, std::string& error) {
  if (patch.kind != PatchKind::Unknown) return true;
  const std::string& path = patch.path;
  patch.kind = PatchKindOf(patch.bytes);
  if (patch.kind == PatchKind::Unknown) {
    error = "\"" + ShownPath(path) + "\" is neither an IPS nor a BPS patch.";
    return false;
  }
  RecognizeEbp(patch);
  if (patch.bytes.size() > PatchFileLimit(patch.kind)) {
    // Shifting by 20 turns bytes into MiB: 33554432 would show as 32.
    error = CouldNotRead(
        patch.kind, path,
        "the file is larger than " + std::to_string(PatchFileLimit(patch.kind) >> 20) + " MiB");
    return false;
  }
  return true;
}

PatchedImage ApplyPatchInMemory(const PatchData& patch, std::vector<std::uint8_t> rom) {
  PatchedImage result;
  if (patch.kind == PatchKind::Ips || patch.kind == PatchKind::Ebp) {
    // An EBP patch's records leave out the copier header: on a ROM with one they land
    // after it, and the header stays.
    const bool ebp = patch.kind == PatchKind::Ebp;
    // Worked out before the records change the ROM. With a 512-byte header, a record for offset 0
    // lands at 512.
    const std::uint32_t shift = ebp ? EbpOffsetShift(rom) : 0;
    std::string reason;
    if (!ApplyIpsPatch(ebp ? patch.ebpRecords : patch.bytes, rom, reason, shift)) {
      result.error = "\"" + ShownPath(patch.path) + "\" is not a valid " +
                     PatchKindName(patch.kind) + ": " + reason + ".";
      return result;
    }
    result.bytes = std::move(rom);
    result.ok = true;
    result.headerKept = shift != 0;
    return result;
  }
  std::optional<PatchReader> reader;
  if (patch.file) {
    reader.emplace(patch.file->Handle(), patch.file->SizeAtOpen());
  } else {
    reader.emplace(patch.bytes);
  }
  BpsApplyOutcome outcome = ApplyBpsPatch(*reader, rom, result.bytes);
  // Checked after the apply, since a change at some point during it could have mixed two states of
  // the file; the finished result is then thrown away.
  if (outcome.status == BpsApplyStatus::Applied && patch.file && !patch.file->Unchanged()) {
    outcome = {BpsApplyStatus::Unreadable, "the file changed while it was read"};
    result.bytes.clear();
  }
  result.error = BpsOutcomeText(patch, outcome);
  result.ok = outcome.status == BpsApplyStatus::Applied;
  result.headerKept = outcome.headerKept;
  return result;
}

std::string BpsOutcomeText(const PatchData& patch, const BpsApplyOutcome& outcome) {
  switch (outcome.status) {
    case BpsApplyStatus::Applied:
      return {};
    case BpsApplyStatus::Malformed:
      return "\"" + ShownPath(patch.path) + "\" is not a valid BPS patch: " + outcome.reason + ".";
    case BpsApplyStatus::Unreadable:
      return CouldNotRead(PatchKind::Bps, patch.path, outcome.reason);
    default:
      // These reasons reach the user as they are, without the patch's name.
      return outcome.reason;
  }
}

PatchedImage PatchRomInMemory(const std::string& romPath, const std::string& patchPath,
                              PatchKind kind) {
  PatchedImage result;
  PatchData patch;
  if (!OpenPatchFile(patchPath, kind, patch, result.error)) return result;
  std::vector<std::uint8_t> rom;
  std::string reason;
  // `patch.kind` and not `kind`, which may still be Unknown: the limit for the ROM depends on what
  // the patch turned out to be.
  if (!ReadWholeFile(romPath, PatchFileLimit(patch.kind), rom, reason)) {
    result.error = "Could not read the ROM \"" + ShownPath(romPath) + "\": " + reason;
    return result;
  }
  return ApplyPatchInMemory(patch, std::move(rom));
}

}  // namespace tobrel
