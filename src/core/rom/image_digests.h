#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tobrel {

// The checksums ROM hackers name an image by: CRC32 (zlib's), MD5 and SHA-1 (our own),
// summed piece by piece so a whole image never has to be held.
struct ImageDigests {
  std::uint32_t crc32 = 0;
  std::string md5;   // lower-case hexadecimal
  std::string sha1;  // lower-case hexadecimal
};

class DigestSum {
 public:
  DigestSum();
  ~DigestSum();
  DigestSum(const DigestSum&) = delete;
  DigestSum& operator=(const DigestSum&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  // The digests of everything added; the sum can't be added to afterwards.
  ImageDigests Finish();

 private:
  struct Hashes;  // MD5 and SHA-1 state
  std::unique_ptr<Hashes> m_hashes;
  std::uint32_t m_crc32 = 0;
};

// The digests of `bytes` at once.
ImageDigests DigestsOf(std::span<const std::uint8_t> bytes);


}  // namespace tobrel
