/*
 * Describes a patch file without a ROM, then turns that description into key and text lines.
 * DescribePatchFile reads the file whole, runs the checks of its kind and fills a PatchInfo;
 * PatchInfoLines lists the fields that belong to that kind in a fixed order. With a status other
 * than Described, the PatchInfo may be empty or only partly filled.
 */
#include "core/patch/patch_info.h"

#include <algorithm>
#include <cstdio>

#include "core/files/shown_path.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ips_patcher.h"
#include "core/rom/crc32.h"
#include "core/text/escaped_text.h"

namespace tobrel {
namespace {

// Runs on records CheckIpsPatch has accepted. Bytes written twice count twice, and the end is a
// maximum, so the order of the records doesn't matter: 10 bytes at 100, then 4 at 50, give 2
// records, 14 bytes and an end of 110.
void CountRecords(const std::vector<std::uint8_t>& records, PatchInfo& info) {
  ForEachIpsRecord(records, [&info](const IpsRecord& record) {
    ++info.records;
    info.bytesWritten += record.length;
    info.end = std::max<std::uint64_t>(info.end, std::uint64_t{record.offset} + record.length);
  });
}

}  // namespace

PatchInfoStatus DescribePatchFile(const std::string& path, PatchInfo& info, std::string& error) {
  info = PatchInfo{};
  PatchData patch;
  if (!ReadPatchFile(path, PatchKind::Unknown, patch, error)) {
    if (patch.kind == PatchKind::Unknown && !patch.bytes.empty()) {
      error = ShownPath(path) + " is not an IPS, EBP or BPS patch";
      return PatchInfoStatus::NotAPatch;
    }
    // An empty file, or one that can't be read.
    if (patch.bytes.empty() && error.find("is neither") != std::string::npos) {
      // Told from a failed read only by the words in RecognizePatch's message, so the two must
      // change together.
      error = ShownPath(path) + " is not an IPS, EBP or BPS patch";
      return PatchInfoStatus::NotAPatch;
    }
    // Also an IPS patch over its size limit, whose kind is known by then.
    return PatchInfoStatus::Unreadable;
  }
  info.kind = patch.kind;
  info.size = patch.bytes.size();
  std::string reason;
  if (patch.kind == PatchKind::Bps) {
    BpsHeader header;
    const BpsApplyOutcome outcome = ReadBpsHeader(patch.bytes, header);
    if (outcome.status != BpsApplyStatus::Applied) {
      error = BpsOutcomeText(patch, outcome);
      return PatchInfoStatus::Damaged;
    }
    info.sourceSize = header.sourceSize;
    info.sourceCrc = header.sourceCrc;
    info.targetSize = header.targetSize;
    info.targetCrc = header.targetCrc;
    // The metadata fills the gap before the actions: from 12 to 40 it is 28 bytes, and with equal
    // positions it is empty.
    info.bpsMetadata.assign(reinterpret_cast<const char*>(patch.bytes.data()) + header.metadataAt,
                            static_cast<std::size_t>(header.actionsAt - header.metadataAt));
    return PatchInfoStatus::Described;
  }
  const std::vector<std::uint8_t>& records = patch.kind == PatchKind::Ebp ? patch.ebpRecords : patch.bytes;
  IpsPatchShape shape;
  if (!CheckIpsPatch(records, shape, reason)) {
    error = "\"" + ShownPath(path) + "\" is not a valid " + PatchKindName(patch.kind) + ": " + reason + ".";
    return PatchInfoStatus::Damaged;
  }
  CountRecords(records, info);
  info.metadata = patch.metadata;
  return PatchInfoStatus::Described;
}

std::vector<PatchInfoLine> PatchInfoLines(const PatchInfo& info) {
  auto number = [](const char* key, std::uint64_t value) {
    return PatchInfoLine{key, std::to_string(value), {}, true, value};
  };
  auto text = [](const char* key, const std::string& value) {
    return PatchInfoLine{key, EscapeText(value), value, false, 0};
  };
  std::vector<PatchInfoLine> lines;
  // A kind that is neither Bps nor Ebp reads as IPS, Unknown too.
  lines.push_back(text("kind", info.kind == PatchKind::Bps ? "BPS" : info.kind == PatchKind::Ebp ? "EBP" : "IPS"));
  lines.push_back(number("size", info.size));
  if (info.kind == PatchKind::Bps) {
    lines.push_back(number("source-size", info.sourceSize));
    lines.push_back(text("source-crc32", Crc32Text(info.sourceCrc)));
    lines.push_back(number("target-size", info.targetSize));
    lines.push_back(text("target-crc32", Crc32Text(info.targetCrc)));
    lines.push_back(text("metadata", info.bpsMetadata));
    // The record counts stay at zero for a BPS patch, so it returns before they are listed.
    return lines;
  }
  lines.push_back(number("records", info.records));
  lines.push_back(number("bytes", info.bytesWritten));
  lines.push_back(number("end", info.end));
  if (info.kind == PatchKind::Ebp) {
    lines.push_back(text("title", info.metadata.title));
    lines.push_back(text("author", info.metadata.author));
    lines.push_back(text("description", info.metadata.description));
  }
  return lines;
}

}  // namespace tobrel
