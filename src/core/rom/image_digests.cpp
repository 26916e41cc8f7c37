#include "core/rom/image_digests.h"

#include <zlib.h>

#include <algorithm>

#include "core/rom/image_digests_hashes.h"

namespace tobrel {

DigestSum::DigestSum() : m_hashes(std::make_unique<Hashes>()), m_crc32(crc32(0L, Z_NULL, 0)) {}

DigestSum::~DigestSum() = default;

void DigestSum::Add(std::span<const std::uint8_t> bytes) {
  // zlib counts lengths in unsigned ints: large spans go in pieces.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
    std::span<const std::uint8_t> piece = bytes.subspan(done, std::min(kPiece, bytes.size() - done));
    m_crc32 = static_cast<std::uint32_t>(crc32(m_crc32, piece.data(), static_cast<uInt>(piece.size())));
    m_hashes->Add(piece);
  }
}

ImageDigests DigestSum::Finish() {
  ImageDigests digests;
  digests.crc32 = m_crc32;
  digests.md5 = LowerHex(m_hashes->FinishMd5());
  digests.sha1 = LowerHex(m_hashes->FinishSha1());
  return digests;
}

ImageDigests DigestsOf(std::span<const std::uint8_t> bytes) {
  DigestSum sum;
  sum.Add(bytes);
  return sum.Finish();
}

std::string Crc32Text(std::uint32_t crc) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) text[static_cast<std::size_t>(i)] = kDigits[crc & 15];
  return text;
}

std::string LowerHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

}  // namespace tobrel
