#include "core/patch/ips_patcher.h"

#include <cstring>
#include <optional>

#include "core/patch/ips_format.h"
#include "core/files/replacing_file.h"

namespace tobrel {
namespace {

struct PatchRecord {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::size_t dataAt = 0;  // where the bytes start in the patch (plain records)
  bool run = false;
  std::uint8_t runValue = 0;
};

struct ParsedPatch {
  std::vector<PatchRecord> records;
  std::optional<std::uint32_t> truncateTo;
};

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

std::optional<ParsedPatch> ParsePatch(const std::vector<std::uint8_t>& patch, std::string& reason) {
  if (patch.size() < kIpsHeaderSize || std::memcmp(patch.data(), kIpsHeader, kIpsHeaderSize) != 0) {
    reason = "it does not begin with \"PATCH\"";
    return std::nullopt;
  }
  ParsedPatch parsed;
  std::size_t at = kIpsHeaderSize;
  auto cutShort = [&](std::size_t recordStart) {
    reason = "the record at byte " + std::to_string(recordStart) + " is cut short";
    return std::nullopt;
  };
  for (;;) {
    std::size_t left = patch.size() - at;
    if (left == 0) {
      reason = "it has no \"EOF\" marker";
      return std::nullopt;
    }
    if (left >= kIpsFooterSize && std::memcmp(patch.data() + at, kIpsFooter, kIpsFooterSize) == 0) {
      at += kIpsFooterSize;
      break;
    }
    std::size_t recordStart = at;
    if (left < 5) return cutShort(recordStart);
    PatchRecord record;
    record.offset = BigEndian(patch, at, 3);
    record.length = BigEndian(patch, at + 3, 2);
    at += 5;
    if (record.length == 0) {
      if (patch.size() - at < 3) return cutShort(recordStart);
      record.run = true;
      record.length = BigEndian(patch, at, 2);
      record.runValue = patch[at + 2];
      at += 3;
    } else {
      if (patch.size() - at < record.length) return cutShort(recordStart);
      record.dataAt = at;
      at += record.length;
    }
    parsed.records.push_back(record);
  }
  std::size_t trailing = patch.size() - at;
  if (trailing == 3) {
    parsed.truncateTo = BigEndian(patch, at, 3);
  } else if (trailing != 0) {
    reason = "it has " + std::to_string(trailing) + " unexpected bytes after \"EOF\"";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

bool ApplyIpsPatch(const std::vector<std::uint8_t>& patch, std::vector<std::uint8_t>& image,
                   std::string& reason) {
  std::optional<ParsedPatch> parsed = ParsePatch(patch, reason);
  if (!parsed) return false;
  for (const PatchRecord& record : parsed->records) {
    std::size_t end = std::size_t{record.offset} + record.length;
    if (end > image.size()) image.resize(end, 0);
    std::uint8_t* target = image.data() + record.offset;
    if (record.run) {
      std::memset(target, record.runValue, record.length);
    } else {
      std::memcpy(target, patch.data() + record.dataAt, record.length);
    }
  }
  if (parsed->truncateTo && *parsed->truncateTo < image.size()) image.resize(*parsed->truncateTo);
  return true;
}

IpsApplyResult ApplyIpsFile(const std::string& romPath, const std::string& patchPath,
                            const std::string& outputPath) {
  IpsApplyResult result;
  std::string reason;
  std::vector<std::uint8_t> patch;
  if (!ReadWholeFile(patchPath, kIpsMaxFileSize, patch, reason)) {
    result.error = "Could not read the IPS patch \"" + patchPath + "\": " + reason;
    return result;
  }
  std::vector<std::uint8_t> image;
  if (!ReadWholeFile(romPath, kIpsMaxFileSize, image, reason)) {
    result.error = "Could not read the ROM \"" + romPath + "\": " + reason;
    return result;
  }
  if (!ApplyIpsPatch(patch, image, reason)) {
    result.error = "\"" + patchPath + "\" is not a valid IPS patch: " + reason + ".";
    return result;
  }
  const std::string& target = outputPath.empty() ? romPath : outputPath;
  ReplacingFile output;
  if (output.Open(target)) {
    output.Write(image.data(), image.size());
    if (output.Commit()) {
      result.applied = true;
      return result;
    }
  }
  result.error = "Could not write \"" + target + "\": " + output.Reason();
  return result;
}

}  // namespace tobrel
