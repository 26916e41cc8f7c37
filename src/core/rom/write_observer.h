#pragma once

#include <cstdint>

namespace tobrel {

// Hears of every byte a RomStream is about to write, with the byte it replaces
// (-1 past the end of the file), and may stop the write. A stopped write counts as
// a failed one, without a message of its own: whoever stopped it told the user.
class WriteObserver {
 public:
  virtual ~WriteObserver() = default;
  virtual bool BeforeWrite(std::uint64_t offset, int oldByte, std::uint8_t newByte) = 0;
};

}  // namespace tobrel
