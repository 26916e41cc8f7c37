#include "core/patch/bps_patcher.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "core/patch/bps_format.h"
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

// Where the patch's source starts in `source`: 0, or past a copier header when only the
// data after it matches. Nothing when the patch was made for another image.
std::optional<std::size_t> SourceStart(std::span<const std::uint8_t> source,
                                       std::uint64_t sourceSize, std::uint32_t sourceCrc) {
  std::optional<std::size_t> start = BpsSourceStart(source.size(), sourceSize);
  if (start && Crc32(0, source.data() + *start, source.size() - *start) == sourceCrc) return start;
  return std::nullopt;
}

}  // namespace

BpsApplyOutcome ReadBpsHeader(std::span<const std::uint8_t> patch, BpsHeader& header) {
  if (patch.size() < kBpsMagicSize || std::memcmp(patch.data(), kBpsMagic, kBpsMagicSize) != 0) {
    return Malformed("it does not begin with \"BPS1\"");
  }
  if (patch.size() < kBpsMagicSize + 3 + kBpsFooterSize) return Malformed("it is cut short");
  const std::uint8_t* data = patch.data();
  const std::size_t end = patch.size() - kBpsFooterSize;  // where the actions must stop
  header.sourceCrc = LittleEndian(data + end);
  header.targetCrc = LittleEndian(data + end + 4);
  const std::uint32_t patchCrc = LittleEndian(data + end + 8);
  std::uint32_t actualPatchCrc = Crc32(0, data, patch.size() - 4);
  if (actualPatchCrc != patchCrc) {
    return Malformed("it is damaged (its CRC32 is " + CrcText(actualPatchCrc) + ", not the " +
                     CrcText(patchCrc) + " it records)");
  }

  std::size_t at = kBpsMagicSize;
  std::optional<std::uint64_t> sourceSize = ReadBpsNumber(data, at, end);
  std::optional<std::uint64_t> targetSize;
  std::optional<std::uint64_t> metadataSize;
  if (sourceSize) targetSize = ReadBpsNumber(data, at, end);
  if (targetSize) metadataSize = ReadBpsNumber(data, at, end);
  if (!metadataSize) return Malformed("its header is cut short");
  if (*metadataSize > end - at) return Malformed("its metadata runs past its end");
  header.sourceSize = *sourceSize;
  header.targetSize = *targetSize;
  header.actionsAt = at + static_cast<std::size_t>(*metadataSize);
  header.actionsEnd = end;
  return Outcome(BpsApplyStatus::Applied, {});
}

std::optional<std::size_t> BpsSourceStart(std::uint64_t imageSize, std::uint64_t sourceSize) {
  if (imageSize == sourceSize) return 0;
  const bool headered = imageSize >= kCopierHeaderSize && imageSize % 1024 == kCopierHeaderSize;
  if (headered && imageSize - kCopierHeaderSize == sourceSize) return kCopierHeaderSize;
  return std::nullopt;
}

BpsApplyOutcome WrongSourceOutcome(const BpsHeader& header, std::uint64_t imageSize, std::uint32_t imageCrc) {
  if (imageSize != header.sourceSize && imageCrc == header.sourceCrc) {
    return Outcome(BpsApplyStatus::WrongSource, "This patch was made for a ROM of " +
                                                    std::to_string(header.sourceSize) + " bytes; this one is " +
                                                    std::to_string(imageSize) + " bytes.");
  }
  return Outcome(BpsApplyStatus::WrongSource, "This patch was made for a different ROM (CRC32 " +
                                                  CrcText(header.sourceCrc) + "); this one is " +
                                                  CrcText(imageCrc) + ".");
}

BpsApplyOutcome TooLargeOutcome(std::uint64_t resultSize) {
  return Outcome(BpsApplyStatus::TooLarge,
                 "The patched ROM would be " + std::to_string(resultSize) +
                     " bytes long, more than the " + std::to_string(kBpsMaxFileSize >> 20) +
                     " MiB Tobrel patches.");
}

BpsApplyOutcome WrongResultOutcome(std::uint32_t resultCrc, std::uint32_t expectedCrc) {
  return Outcome(BpsApplyStatus::WrongResult, "The patched ROM's CRC32 is " + CrcText(resultCrc) +
                                                  ", not the " + CrcText(expectedCrc) +
                                                  " the patch expects; nothing was written.");
}

BpsApplyOutcome ApplyBpsPatch(const std::vector<std::uint8_t>& patch,
                              const std::vector<std::uint8_t>& wholeSource,
                              std::vector<std::uint8_t>& target) {
  target.clear();
  BpsHeader header;
  BpsApplyOutcome read = ReadBpsHeader(patch, header);
  if (read.status != BpsApplyStatus::Applied) return read;
  const std::uint8_t* data = patch.data();
  const std::size_t end = header.actionsEnd;
  std::size_t at = header.actionsAt;
  const std::uint32_t targetCrc = header.targetCrc;

  std::optional<std::size_t> headerSize =
      SourceStart(wholeSource, header.sourceSize, header.sourceCrc);
  if (!headerSize) {
    return WrongSourceOutcome(header, wholeSource.size(), Crc32(0, wholeSource.data(), wholeSource.size()));
  }
  const std::span<const std::uint8_t> source = std::span(wholeSource).subspan(*headerSize);
  if (header.targetSize > kBpsMaxFileSize - *headerSize) {
    return TooLargeOutcome(header.targetSize + *headerSize);
  }

  const std::size_t outputSize = static_cast<std::size_t>(header.targetSize);
  // The result is built after the header it keeps, if any.
  std::vector<std::uint8_t> whole(*headerSize + outputSize);
  std::copy_n(wholeSource.begin(), *headerSize, whole.begin());
  std::span<std::uint8_t> output = std::span(whole).subspan(*headerSize);
  std::size_t written = 0;
  std::uint64_t sourceRelative = 0;
  std::uint64_t targetRelative = 0;
  while (at < end) {
    std::size_t actionAt = at;
    std::optional<std::uint64_t> number = ReadBpsNumber(data, at, end);
    if (!number)
      return Malformed("the action at byte " + std::to_string(actionAt) + " is cut short");
    auto action = static_cast<BpsAction>(*number & 3);
    std::uint64_t length = (*number >> 2) + 1;
    std::string where = "the action at byte " + std::to_string(actionAt);
    if (length > outputSize - written) return Malformed(where + " writes past the result's end");
    std::size_t count = static_cast<std::size_t>(length);
    switch (action) {
      case BpsAction::SourceRead:
        if (written + count > source.size())
          return Malformed(where + " reads past the source's end");
        std::memcpy(output.data() + written, source.data() + written, count);
        break;
      case BpsAction::TargetRead:
        if (count > end - at) return Malformed(where + " is cut short");
        std::memcpy(output.data() + written, data + at, count);
        at += count;
        break;
      case BpsAction::SourceCopy:
        if (!ReadBpsOffset(data, at, end, sourceRelative, source.size()) || count > source.size() - sourceRelative) {
          return Malformed(where + " copies from outside the source");
        }
        std::memcpy(output.data() + written, source.data() + sourceRelative, count);
        sourceRelative += count;
        break;
      case BpsAction::TargetCopy:
        // The copy may overlap what it writes (a repeat), so it goes a byte at a time.
        if (!ReadBpsOffset(data, at, end, targetRelative, written) || targetRelative >= written) {
          return Malformed(where + " copies from outside what the result has so far");
        }
        for (std::size_t i = 0; i < count; ++i) output[written + i] = output[targetRelative + i];
        targetRelative += count;
        break;
    }
    written += count;
  }
  if (written != outputSize) {
    return Malformed("its actions make " + std::to_string(written) + " bytes, not the " +
                     std::to_string(outputSize) + " it promises");
  }
  std::uint32_t resultCrc = Crc32(0, output.data(), output.size());
  if (resultCrc != targetCrc) return WrongResultOutcome(resultCrc, targetCrc);
  target = std::move(whole);
  BpsApplyOutcome applied = Outcome(BpsApplyStatus::Applied, {});
  applied.headerKept = *headerSize != 0;
  return applied;
}

}  // namespace tobrel
