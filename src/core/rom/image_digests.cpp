#include "core/rom/image_digests.h"

#include <algorithm>

#include "core/base/hex_text.h"
#include "core/rom/crc32.h"
#include "core/rom/image_digests_hashes.h"

namespace tobrel {

DigestSum::DigestSum() : m_hashes(std::make_unique<Hashes>()), m_crc32(0) {}

DigestSum::~DigestSum() = default;

void DigestSum::Add(std::span<const std::uint8_t> bytes) {
  // zlib counts lengths in unsigned ints: large spans go in pieces.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
    std::span<const std::uint8_t> piece = bytes.subspan(done, std::min(kPiece, bytes.size() - done));
    m_crc32 = Crc32(m_crc32, piece.data(), piece.size());
    m_hashes->Add(piece);
  }
}

ImageDigests DigestSum::Finish() {
  ImageDigests digests;
  digests.crc32 = m_crc32;
  digests.md5 = HexBytes(m_hashes->FinishMd5());
  digests.sha1 = HexBytes(m_hashes->FinishSha1());
  return digests;
}

ImageDigests DigestsOf(std::span<const std::uint8_t> bytes) {
  DigestSum sum;
  sum.Add(bytes);
  return sum.Finish();
}


}  // namespace tobrel
