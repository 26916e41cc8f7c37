#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/patch/bps_patcher.h"

namespace tobrel {

// A BPS patch read as the pieces of its result, in order, so that the result can be made
// from a copy of its source without holding either whole. A piece is the source's own
// bytes at the same place (SourceRead), or bytes the plan holds: the patch's own
// (TargetRead) and repeats of those (TargetCopy, as Tobrel's writer makes them). A patch
// that copies from elsewhere in the source, or from a part of the result the source gave
// (data moved), has no plan and is applied in memory.
struct BpsPiece {
  std::uint64_t start = 0;  // where it goes in the result
  std::uint64_t length = 0;
  bool fromSource = false;  // the source's bytes at the same place
  bool fromCopies = false;  // else in BpsPlan::copies at `offset`, or in the patch
  std::size_t offset = 0;
};

struct BpsPlan {
  std::vector<BpsPiece> pieces;
  std::vector<std::uint8_t> copies;  // the bytes of the TargetCopy pieces
  std::span<const std::uint8_t> patch;

  // The bytes of a piece that is not from the source.
  const std::uint8_t* BytesOf(const BpsPiece& piece) const {
    return (piece.fromCopies ? copies.data() : patch.data()) + piece.offset;
  }
};

enum class BpsPlanStatus { Planned, Malformed, NoPlan };

// Walks the actions of `patch`, whose header is `header`, checking each as ApplyBpsPatch
// does for a source of header.sourceSize bytes: Malformed with ApplyBpsPatch's reason for
// the first that is wrong (or for a result of the wrong length), NoPlan as soon as an
// action needs the source's bytes anywhere but at their own place.
BpsPlanStatus PlanBpsPatch(std::span<const std::uint8_t> patch, const BpsHeader& header,
                           BpsPlan& plan, std::string& reason);

}  // namespace tobrel
