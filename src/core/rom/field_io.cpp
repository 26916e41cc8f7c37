/*
 * Moves little-endian numbers between a ROM stream and memory byte by byte; WriteField notices a
 * failed write by comparing the stream's failure count before and after.
 */
#include "core/rom/field_io.h"

namespace tobrel {

std::uint32_t ReadLittleEndian(RomStream& stream, int width) {
  std::uint32_t value = 0;
  // Byte i lands at bit 8 * i, so 34 12 with width 2 gives 0x1234.
  for (int i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(stream.ReadByte()) << (8 * i);
  return value;
}

std::uint32_t ReadField(RomStream& stream, std::uint32_t offset, int width) {
  stream.Seek(offset);
  return ReadLittleEndian(stream, width);
}

std::uint32_t WriteField(RomStream& stream, std::uint32_t offset, std::uint32_t value, int width) {
  int failuresBefore = stream.WriteFailureCount();
  // A refused field writes nothing at all, not a part of its bytes.
  if (stream.SeekForWrite(offset, static_cast<std::uint64_t>(width))) stream.Flush();
  for (int i = 0; i < width; ++i) stream.WriteByte(static_cast<std::uint8_t>(value >> (8 * i)));
  stream.Flush();
  if (stream.WriteFailureCount() != failuresBefore) return ReadField(stream, offset, width);
  // Width 4 is set apart because shifting a 32-bit 1 by 32 is undefined; width 2 gives 0xFFFF.
  std::uint32_t mask = width >= 4 ? 0xFFFFFFFFu : ((1u << (8 * width)) - 1);
  return value & mask;
}

}  // namespace tobrel
