/*
 * Checks IPS patches and applies them to an image in memory. WalkPatch is the one parser:
 * CheckIpsPatch runs it with a callback that does nothing, to learn the patch's shape or its first
 * fault, and ForEachIpsRecord runs it again to hand out the records. ApplyIpsPatch does both in
 * that order and sizes the image in between, so records are copied without further range checks.
 */
#include "core/patch/ips_patcher.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/ips_format.h"
#include "core/patch/patch_in_memory.h"

namespace tobrel {
namespace {

// Reads without a bounds check, so the caller first makes sure that `count` bytes exist from `at`
// on. Bytes 01 02 00 give 0x010200.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// Walks the records of `patch` in order, calling record(offset, length, dataAt, run,
// runValue) for each, without keeping them: a patch of a million records costs no
// memory. False with `reason` at the first fault.
template <typename Record>
bool WalkPatch(const std::vector<std::uint8_t>& patch, IpsPatchShape& end, std::string& reason,
               Record record) {
  if (patch.size() < kIpsHeaderSize || std::memcmp(patch.data(), kIpsHeader, kIpsHeaderSize) != 0) {
    reason = "it does not begin with \"PATCH\"";
    return false;
  }
  std::size_t at = kIpsHeaderSize;
  auto cutShort = [&](std::size_t recordStart) {
    reason = "the record at byte " + std::to_string(recordStart) + " is cut short";
    return false;
  };
  for (;;) {
    std::size_t left = patch.size() - at;
    if (left == 0) {
      reason = "it has no \"EOF\" marker";
      return false;
    }
    // Tested before a record is read, because the three marker bytes could also be taken for an
    // offset. The end is stored before the trailing bytes are judged, which IpsFooterEnd depends
    // on.
    if (left >= kIpsFooterSize && std::memcmp(patch.data() + at, kIpsFooter, kIpsFooterSize) == 0) {
      at += kIpsFooterSize;
      end.footerEnd = at;
      break;
    }
    std::size_t recordStart = at;
    if (left < 5) return cutShort(recordStart);
    std::uint32_t offset = BigEndian(patch, at, 3);
    std::uint32_t length = BigEndian(patch, at + 3, 2);
    at += 5;
    // Bytes 00 02 00 00 00 00 10 FF mean offset 512, no plain length, then a run of 16 bytes of
    // FF.
    if (length == 0) {
      if (patch.size() - at < 3) return cutShort(recordStart);
      length = BigEndian(patch, at, 2);
      std::uint8_t value = patch[at + 2];
      at += 3;
      if (length == 0) {
        reason = "the run-length record at byte " + std::to_string(recordStart) + " has length 0";
        return false;
      }
      record(offset, length, std::size_t{0}, true, value);
    } else {
      if (patch.size() - at < length) return cutShort(recordStart);
      record(offset, length, at, false, std::uint8_t{0});
      at += length;
    }
    // Records may overlap or come in any order, so the furthest end is kept, not the end of the
    // last one.
    end.recordsEnd = std::max<std::uint64_t>(end.recordsEnd, std::uint64_t{offset} + length);
  }
  std::size_t trailing = patch.size() - at;
  if (trailing == 3) {
    // Trailing bytes 00 10 00 give a length of 4096: accepted when the records end at 4096 or
    // before, refused when they end at 4097.
    end.truncateTo = BigEndian(patch, at, 3);
    // Cutting off bytes the patch itself writes, or everything, is no patch anyone made.
    if (*end.truncateTo == 0 || *end.truncateTo < end.recordsEnd) {
      reason = "its truncation length " + std::to_string(*end.truncateTo) +
               " is below the end of its records";
      return false;
    }
  } else if (trailing != 0) {
    reason = "it has " + std::to_string(trailing) + " unexpected bytes after \"EOF\"";
    return false;
  }
  return true;
}

}  // namespace

bool CheckIpsPatch(const std::vector<std::uint8_t>& patch, IpsPatchShape& shape,
                   std::string& reason) {
  // WalkPatch only raises recordsEnd and may leave the other fields alone, so values from an
  // earlier patch must go first.
  shape = IpsPatchShape{};
  auto ignore = [](std::uint32_t, std::uint32_t, std::size_t, bool, std::uint8_t) {};
  return WalkPatch(patch, shape, reason, ignore);
}

std::optional<std::size_t> IpsFooterEnd(const std::vector<std::uint8_t>& patch) {
  IpsPatchShape shape;
  std::string reason;
  // The result is ignored on purpose: JSON after "EOF" makes the check fail, yet footerEnd is set
  // by then. It stays 0 only if the marker wasn't reached.
  CheckIpsPatch(patch, shape, reason);
  if (shape.footerEnd == 0) return std::nullopt;
  return shape.footerEnd;
}

void ForEachIpsRecord(const std::vector<std::uint8_t>& patch,
                      const std::function<void(const IpsRecord&)>& record) {
  IpsPatchShape shape;
  std::string reason;
  WalkPatch(patch, shape, reason,
            [&](std::uint32_t offset, std::uint32_t length, std::size_t dataAt, bool run,
                std::uint8_t value) {
              // For a plain record `data` points into `patch`, so it is valid only as long as that
              // vector is unchanged.
              record(IpsRecord{offset, length, run ? nullptr : patch.data() + dataAt, run, value});
            });
}

bool ApplyIpsPatch(const std::vector<std::uint8_t>& patch, std::vector<std::uint8_t>& image,
                   std::string& reason, std::uint32_t shift) {
  // First pass: the whole patch is checked before a byte of the image changes.
  IpsPatchShape end;
  if (!CheckIpsPatch(patch, end, reason)) return false;
  // With a shift of 512, records that end at 4096 need an image of 4608 bytes, and a truncation
  // length moves by the same 512.
  end.recordsEnd += shift;
  if (end.truncateTo) *end.truncateTo += shift;
  if (end.recordsEnd > image.size()) image.resize(static_cast<std::size_t>(end.recordsEnd), 0);
  // Second pass: every record is in range now.
  ForEachIpsRecord(patch, [&](const IpsRecord& r) {
    std::uint8_t* target = image.data() + r.offset + shift;
    if (r.run) {
      std::memset(target, r.runValue, r.length);
    } else {
      std::memcpy(target, r.data, r.length);
    }
  });
  // Truncation only shortens; an image already below that length keeps its size.
  if (end.truncateTo && *end.truncateTo < image.size()) image.resize(*end.truncateTo);
  return true;
}

}  // namespace tobrel
