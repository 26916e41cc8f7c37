#include "core/patch/bps_patcher.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "core/patch/bps_format.h"
#include "core/patch/patch_reader.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

std::uint32_t LittleEndian(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

BpsApplyOutcome Outcome(BpsApplyStatus status, std::string reason) {
  return {status, std::move(reason)};
}

BpsApplyOutcome Malformed(std::string reason) {
  return Outcome(BpsApplyStatus::Malformed, std::move(reason));
}

// Where the patch's source starts in an image of `imageSize` bytes by the lengths alone:
// 0, or 512 past a copier header; nothing when neither length fits.
std::optional<std::size_t> SourceStartBySize(std::uint64_t imageSize, std::uint64_t sourceSize) {
  if (imageSize == sourceSize) return 0;
  const bool headered = imageSize >= kCopierHeaderSize && imageSize % 1024 == kCopierHeaderSize;
  if (headered && imageSize - kCopierHeaderSize == sourceSize) return kCopierHeaderSize;
  return std::nullopt;
}

// Where the patch's source starts in `source`: 0, or past a copier header when only the
// data after it matches. Nothing when the patch was made for another image.
std::optional<std::size_t> SourceStart(std::span<const std::uint8_t> source,
                                       std::uint64_t sourceSize, std::uint32_t sourceCrc) {
  std::optional<std::size_t> start = SourceStartBySize(source.size(), sourceSize);
  if (start && Crc32(0, source.data() + *start, source.size() - *start) == sourceCrc) return start;
  return std::nullopt;
}

// A wrong source: when only the lengths differ (the checksums agree), the lengths are named.
BpsApplyOutcome WrongSourceOutcome(const BpsHeader& header, std::uint64_t imageSize,
                                   std::uint32_t imageCrc) {
  if (imageSize != header.sourceSize && imageCrc == header.sourceCrc) {
    return Outcome(BpsApplyStatus::WrongSource,
                   "This patch was made for a ROM of " + std::to_string(header.sourceSize) +
                       " bytes; this one is " + std::to_string(imageSize) + " bytes.");
  }
  return Outcome(BpsApplyStatus::WrongSource, "This patch was made for a different ROM (CRC32 " +
                                                  CrcText(header.sourceCrc) + "); this one is " +
                                                  CrcText(imageCrc) + ".");
}

// The patch's file no longer reads as it did when it was checked.
BpsApplyOutcome UnreadableOutcome(const PatchReader& patch) {
  return Outcome(BpsApplyStatus::Unreadable,
                 patch.Failure().empty() ? "the file changed while it was read" : patch.Failure());
}

// The one walk over a patch's actions, from where `patch` stands (header.actionsAt) to
// header.actionsEnd. Each action is checked against the sizes the header gives and, with
// an `output` of header.targetSize bytes (and a `source` of header.sourceSize), made.
// The first fault, empty when there is none.
std::string WalkBpsActions(PatchReader& patch, const BpsHeader& header, const std::uint8_t* source,
                           std::uint8_t* output) {
  const std::uint64_t end = header.actionsEnd;
  const std::uint64_t sourceSize = header.sourceSize;
  const std::uint64_t outputSize = header.targetSize;
  std::uint64_t written = 0;
  std::uint64_t sourceRelative = 0;
  std::uint64_t targetRelative = 0;
  while (patch.Offset() < end) {
    const std::uint64_t actionAt = patch.Offset();
    // Put into words only when needed: a patch may hold millions of actions.
    auto fault = [actionAt](const char* what) {
      return "the action at byte " + std::to_string(actionAt) + what;
    };
    const std::optional<std::uint64_t> number = ReadBpsNumber(patch, end);
    if (!number) return fault(" is cut short");
    const auto action = static_cast<BpsAction>(*number & 3);
    const std::uint64_t length = (*number >> 2) + 1;
    if (length > outputSize - written) return fault(" writes past the result's end");
    const std::size_t count = static_cast<std::size_t>(length);
    switch (action) {
      case BpsAction::SourceRead:
        if (written + length > sourceSize) return fault(" reads past the source's end");
        if (output != nullptr) std::memcpy(output + written, source + written, count);
        break;
      case BpsAction::TargetRead:
        if (length > end - patch.Offset() ||
            !patch.Read(output != nullptr ? output + written : nullptr, length)) {
          return fault(" is cut short");
        }
        break;
      case BpsAction::SourceCopy:
        if (!ReadBpsOffset(patch, end, sourceRelative, sourceSize) ||
            length > sourceSize - sourceRelative) {
          return fault(" copies from outside the source");
        }
        if (output != nullptr) std::memcpy(output + written, source + sourceRelative, count);
        sourceRelative += length;
        break;
      case BpsAction::TargetCopy:
        if (!ReadBpsOffset(patch, end, targetRelative, written) || targetRelative >= written) {
          return fault(" copies from outside what the result has so far");
        }
        // The copy may overlap what it writes (a repeat), so it goes a byte at a time.
        if (output != nullptr) {
          for (std::size_t i = 0; i < count; ++i) output[written + i] = output[targetRelative + i];
        }
        targetRelative += length;
        break;
    }
    written += length;
  }
  if (written != outputSize) {
    return "its actions make " + std::to_string(written) + " bytes, not the " +
           std::to_string(outputSize) + " it promises";
  }
  return {};
}

}  // namespace

BpsCheck CheckBpsPatch(PatchReader& patch) {
  BpsCheck check;
  BpsHeader& header = check.header;
  if (!patch.Rewind()) {
    check.outcome = UnreadableOutcome(patch);
    return check;
  }
  std::uint8_t magic[kBpsMagicSize] = {};
  if (!patch.Read(magic, kBpsMagicSize) || std::memcmp(magic, kBpsMagic, kBpsMagicSize) != 0) {
    check.outcome = patch.Failure().empty() ? Malformed("it does not begin with \"BPS1\"")
                                            : UnreadableOutcome(patch);
    return check;
  }
  if (patch.Size() < kBpsMagicSize + 3 + kBpsFooterSize) {
    check.outcome = Malformed("it is cut short");
    return check;
  }
  const std::uint64_t end = patch.Size() - kBpsFooterSize;  // where the actions must stop
  std::uint8_t footer[kBpsFooterSize];
  if (!patch.ReadAt(end, footer, kBpsFooterSize)) {
    check.outcome = UnreadableOutcome(patch);
    return check;
  }
  header.sourceCrc = LittleEndian(footer);
  header.targetCrc = LittleEndian(footer + 4);
  const std::uint32_t patchCrc = LittleEndian(footer + 8);

  // The header and the actions are read on the way to the patch's own CRC32, which says
  // first whether the patch is damaged at all.
  std::string headerFault;
  std::optional<std::uint64_t> sourceSize = ReadBpsNumber(patch, end);
  std::optional<std::uint64_t> targetSize;
  std::optional<std::uint64_t> metadataSize;
  if (sourceSize) targetSize = ReadBpsNumber(patch, end);
  if (targetSize) metadataSize = ReadBpsNumber(patch, end);
  if (!metadataSize) {
    headerFault = "its header is cut short";
  } else if (*metadataSize > end - patch.Offset()) {
    headerFault = "its metadata runs past its end";
  } else {
    header.sourceSize = *sourceSize;
    header.targetSize = *targetSize;
    header.metadataAt = patch.Offset();
    header.actionsAt = header.metadataAt + *metadataSize;
    header.actionsEnd = end;
    patch.Skip(*metadataSize);
    check.actionFault = WalkBpsActions(patch, header, nullptr, nullptr);
  }
  patch.Skip(patch.Size() - 4 - patch.Offset());
  if (!patch.Failure().empty()) {
    check.outcome = UnreadableOutcome(patch);
    return check;
  }
  const std::uint32_t actualPatchCrc = patch.Crc();
  if (actualPatchCrc != patchCrc) {
    check.outcome = Malformed("it is damaged (its CRC32 is " + CrcText(actualPatchCrc) +
                              ", not the " + CrcText(patchCrc) + " it records)");
  } else if (!headerFault.empty()) {
    check.outcome = Malformed(headerFault);
  } else {
    check.outcome = Outcome(BpsApplyStatus::Applied, {});
  }
  return check;
}

BpsApplyOutcome ReadBpsHeader(std::span<const std::uint8_t> patch, BpsHeader& header) {
  PatchReader reader(patch);
  BpsCheck check = CheckBpsPatch(reader);
  header = check.header;
  return check.outcome;
}

BpsApplyOutcome ApplyBpsPatch(PatchReader& patch, const std::vector<std::uint8_t>& wholeSource,
                              std::vector<std::uint8_t>& target) {
  target.clear();
  const BpsCheck check = CheckBpsPatch(patch);
  if (check.outcome.status != BpsApplyStatus::Applied) return check.outcome;
  const BpsHeader& header = check.header;

  std::optional<std::size_t> headerSize =
      SourceStart(wholeSource, header.sourceSize, header.sourceCrc);
  if (!headerSize) {
    return WrongSourceOutcome(header, wholeSource.size(),
                              Crc32(0, wholeSource.data(), wholeSource.size()));
  }
  if (header.targetSize > kBpsMaxFileSize - *headerSize) {
    return Outcome(BpsApplyStatus::TooLarge,
                   "The patched ROM would be " + std::to_string(header.targetSize + *headerSize) +
                       " bytes long, more than the " + std::to_string(kBpsMaxFileSize >> 20) +
                       " MiB Tobrel patches.");
  }
  if (!check.actionFault.empty()) return Malformed(check.actionFault);

  // Only a patch found sound throughout is made, after the header it keeps, if any.
  const std::size_t outputSize = static_cast<std::size_t>(header.targetSize);
  std::vector<std::uint8_t> whole(*headerSize + outputSize);
  std::copy_n(wholeSource.begin(), *headerSize, whole.begin());
  std::uint8_t* output = whole.data() + *headerSize;
  // A walk that fails now read other bytes than the check did.
  if (!patch.Rewind() || !patch.Skip(header.actionsAt) ||
      !WalkBpsActions(patch, header, wholeSource.data() + *headerSize, output).empty()) {
    return UnreadableOutcome(patch);
  }
  const std::uint32_t resultCrc = Crc32(0, output, outputSize);
  if (resultCrc != header.targetCrc) {
    return Outcome(BpsApplyStatus::WrongResult, "The patched ROM's CRC32 is " + CrcText(resultCrc) +
                                                    ", not the " + CrcText(header.targetCrc) +
                                                    " the patch expects; nothing was written.");
  }
  target = std::move(whole);
  BpsApplyOutcome applied = Outcome(BpsApplyStatus::Applied, {});
  applied.headerKept = *headerSize != 0;
  return applied;
}

BpsApplyOutcome ApplyBpsPatch(const std::vector<std::uint8_t>& patch,
                              const std::vector<std::uint8_t>& source,
                              std::vector<std::uint8_t>& target) {
  PatchReader reader(patch);
  return ApplyBpsPatch(reader, source, target);
}

}  // namespace tobrel
