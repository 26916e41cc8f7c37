/*
 * Turns a BPS patch's actions into an ordered list of pieces that cover the result from byte 0
 * without gaps, with no need of the source image itself. PlanBpsPatch decodes one action at a
 * time, checks it against the header's sizes and adds one piece; for a TargetCopy, AppendCopy
 * finds the bytes through the pieces already listed. The plan points into the patch, whose bytes
 * must outlive it. Only a Planned return means the whole result is covered.
 */
#include "core/patch/bps_plan.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/patch/bps_format.h"

namespace tobrel {
namespace {

// Appends to the plan's copies the `count` bytes of the result from `from` on, which lie
// before the piece being made at `written` or in its own bytes made so far (a repeat).
// False when some lie in a piece the source gives.
bool AppendCopy(BpsPlan& plan, std::uint64_t from, std::uint64_t count, std::uint64_t written,
                std::size_t pieceOffset) {
  // Growing to at least double keeps a run of small copies from reallocating each time.
  if (plan.copies.capacity() < plan.copies.size() + count) {
    plan.copies.reserve(
        std::max<std::size_t>(plan.copies.size() + count, 2 * plan.copies.capacity()));
  }
  while (count > 0) {
    const std::uint8_t* bytes = nullptr;
    std::uint64_t available = 0;
    if (from >= written) {
      // Bytes of this very piece, made just now.
      const std::size_t at = pieceOffset + static_cast<std::size_t>(from - written);
      bytes = plan.copies.data() + at;
      available = plan.copies.size() - at;
    } else {
      // The last piece that starts at or before `from`. There is one, since the pieces start at 0
      // without gaps and `from` is below `written`.
      auto after =
          std::upper_bound(plan.pieces.begin(), plan.pieces.end(), from,
                           [](std::uint64_t at, const BpsPiece& p) { return at < p.start; });
      const BpsPiece& piece = *(after - 1);
      if (piece.fromSource) return false;
      bytes = plan.BytesOf(piece) + (from - piece.start);
      available = std::min(piece.start + piece.length, written) - from;
    }
    // Takes no more than exists so far: 8 bytes from 3 back, within one piece, go in steps of 3, 3
    // and 2.
    const std::size_t n = static_cast<std::size_t>(std::min(count, available));
    const std::size_t end = plan.copies.size();
    // Reserved ahead: `bytes` stays valid, and lies wholly before `end`.
    plan.copies.resize(end + n);
    std::memcpy(plan.copies.data() + end, bytes, n);
    from += n;
    count -= n;
  }
  return true;
}

}  // namespace

BpsPlanStatus PlanBpsPatch(std::span<const std::uint8_t> patch, const BpsHeader& header,
                           BpsPlan& plan, std::string& reason) {
  plan = BpsPlan{};
  plan.patch = patch;
  const std::uint8_t* data = patch.data();
  const std::size_t end = header.actionsEnd;
  std::size_t at = header.actionsAt;
  const std::uint64_t sourceSize = header.sourceSize;
  const std::uint64_t outputSize = header.targetSize;
  auto malformed = [&reason](std::string text) {
    reason = std::move(text);
    return BpsPlanStatus::Malformed;
  };
  std::uint64_t written = 0;
  std::uint64_t sourceRelative = 0;
  std::uint64_t targetRelative = 0;
  while (at < end) {
    const std::size_t actionAt = at;
    std::optional<std::uint64_t> number = ReadBpsNumber(data, at, end);
    if (!number)
      return malformed("the action at byte " + std::to_string(actionAt) + " is cut short");
    // The low two bits choose the action and the rest is the length less one: 13 is action 1 with
    // length 4.
    auto action = static_cast<BpsAction>(*number & 3);
    const std::uint64_t length = (*number >> 2) + 1;
    const std::string where = "the action at byte " + std::to_string(actionAt);
    // Keeps `written` within outputSize, so neither this subtraction nor `written + length` below
    // can wrap.
    if (length > outputSize - written) return malformed(where + " writes past the result's end");
    BpsPiece piece{written, length, false, false, 0};
    switch (action) {
      case BpsAction::SourceRead:
        if (written + length > sourceSize) return malformed(where + " reads past the source's end");
        piece.fromSource = true;
        break;
      case BpsAction::TargetRead:
        if (length > end - at) return malformed(where + " is cut short");
        piece.offset = at;
        at += static_cast<std::size_t>(length);
        break;
      case BpsAction::SourceCopy:
        // Checked before giving up, so that a bad offset is told as Malformed, not as NoPlan.
        if (!ReadBpsOffset(data, at, end, sourceRelative, sourceSize) || length > sourceSize - sourceRelative) {
          return malformed(where + " copies from outside the source");
        }
        return BpsPlanStatus::NoPlan;
      case BpsAction::TargetCopy:
        // Only the first byte must exist already; a length running past `written` makes a repeat.
        if (!ReadBpsOffset(data, at, end, targetRelative, written) || targetRelative >= written) {
          return malformed(where + " copies from outside what the result has so far");
        }
        piece.fromCopies = true;
        piece.offset = plan.copies.size();
        if (!AppendCopy(plan, targetRelative, length, written, piece.offset)) {
          return BpsPlanStatus::NoPlan;
        }
        // The next TargetCopy's offset counts from the end of this one.
        targetRelative += length;
        break;
    }
    plan.pieces.push_back(piece);
    written += length;
  }
  // Only a short result gets here, as each action was kept from writing past the end.
  if (written != outputSize) {
    return malformed("its actions make " + std::to_string(written) + " bytes, not the " +
                     std::to_string(outputSize) + " it promises");
  }
  return BpsPlanStatus::Planned;
}

}  // namespace tobrel
