#include "core/rom/image_digests.h"

// MD5 (RFC 1321) and SHA-1 (FIPS 180-4), written out here: linking a cryptography
// library for two digests of a ROM image made every start of both programs load and bind
// it, for a command or window that may never be used.
#include <array>
#include <bit>
#include <cstring>

#include "core/base/hex_text.h"
#include "core/rom/crc32.h"

namespace tobrel {
namespace {

constexpr std::size_t kDigestBlock = 64;

std::uint32_t DigestLittleWord(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint32_t DigestBigWord(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

constexpr std::array<std::uint32_t, 64> kMd5Sines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::array<int, 16> kMd5Shifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// One step of a round: the round's mix of b, c and d, the block's word, the sine
// constant and the shift.
template <typename Mix>
void Md5Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Mix mix,
             std::uint32_t word, std::uint32_t sine, int shift) {
  a = b + std::rotl(a + mix(b, c, d) + word + sine, shift);
}

void Md5Block(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
  std::uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = DigestLittleWord(block + 4 * i);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // Four rounds of sixteen steps; each step's result becomes the next step's b.
  auto round = [&](auto mix, int first, int stride, int number) {
    for (int i = 0; i < 16; i += 4) {
      const int at = 16 * number + i;
      const int* shift = &kMd5Shifts[static_cast<std::size_t>(4 * number)];
      auto word = [&](int k) { return words[(first + stride * (i + k)) & 15]; };
      auto sine = [&](int k) { return kMd5Sines[static_cast<std::size_t>(at + k)]; };
      Md5Step(a, b, c, d, mix, word(0), sine(0), shift[0]);
      Md5Step(d, a, b, c, mix, word(1), sine(1), shift[1]);
      Md5Step(c, d, a, b, mix, word(2), sine(2), shift[2]);
      Md5Step(b, c, d, a, mix, word(3), sine(3), shift[3]);
    }
  };
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }, 0, 1, 0);
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }, 1, 5, 1);
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }, 5, 3, 2);
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }, 0, 7, 3);
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// One step, with the letters' roles turned instead of their values moved: the next step
// is called with (e, a, b, c, d).
template <typename Mix>
void Sha1Step(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d,
              std::uint32_t& e, Mix mix, std::uint32_t constant, std::uint32_t word) {
  e += std::rotl(a, 5) + mix(b, c, d) + constant + word;
  b = std::rotl(b, 30);
}

void Sha1Block(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
  // The message schedule, sixteen words at a time: each word past the block's own is
  // made when its step comes.
  std::uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = DigestBigWord(block + 4 * i);
  auto word = [&words](int i) {
    if (i < 16) return words[i];
    std::uint32_t& slot = words[i & 15];
    slot = std::rotl(words[(i - 3) & 15] ^ words[(i - 8) & 15] ^ words[(i - 14) & 15] ^ slot, 1);
    return slot;
  };
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  // Four rounds of twenty steps, each with its own mix and constant.
  auto round = [&](auto mix, std::uint32_t constant, int first) {
    for (int i = first; i < first + 20; i += 5) {
      Sha1Step(a, b, c, d, e, mix, constant, word(i));
      Sha1Step(e, a, b, c, d, mix, constant, word(i + 1));
      Sha1Step(d, e, a, b, c, mix, constant, word(i + 2));
      Sha1Step(c, d, e, a, b, mix, constant, word(i + 3));
      Sha1Step(b, c, d, e, a, mix, constant, word(i + 4));
    }
  };
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }, 0x5a827999, 0);
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }, 0x6ed9eba1, 20);
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); },
        0x8f1bbcdc, 40);
  round([](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }, 0xca62c1d6, 60);
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

using DigestBlockFunction = void (*)(std::array<std::uint32_t, 5>&, const std::uint8_t*);

// The part both digests share: 64-byte blocks, padded at the end with 0x80, zeros and
// the length in bits, in the digest's own byte order.
class DigestBlocks {
 public:
  DigestBlocks(DigestBlockFunction block, std::array<std::uint32_t, 5> start, int words, bool bigEndian)
      : m_block(block), m_state(start), m_words(words), m_bigEndian(bigEndian) {}

  void Add(std::span<const std::uint8_t> bytes) {
    m_length += bytes.size();
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    if (m_buffered > 0) {
      const std::size_t take = std::min(left, kDigestBlock - m_buffered);
      std::memcpy(m_buffer.data() + m_buffered, next, take);
      m_buffered += take;
      next += take;
      left -= take;
      if (m_buffered < kDigestBlock) return;
      m_block(m_state, m_buffer.data());
      m_buffered = 0;
    }
    for (; left >= kDigestBlock; next += kDigestBlock, left -= kDigestBlock) m_block(m_state, next);
    std::memcpy(m_buffer.data(), next, left);
    m_buffered = left;
  }

  std::vector<std::uint8_t> Finish() {
    const std::uint64_t bits = m_length * 8;
    std::array<std::uint8_t, kDigestBlock + 8> tail{};
    tail[0] = 0x80;
    const std::size_t zeros = (m_buffered < 56 ? 56 : 120) - m_buffered;
    for (int i = 0; i < 8; ++i) {
      tail[zeros + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(bits >> (m_bigEndian ? 56 - 8 * i : 8 * i));
    }
    Add(std::span<const std::uint8_t>(tail.data(), zeros + 8));
    std::vector<std::uint8_t> digest;
    for (int i = 0; i < m_words; ++i) {
      const std::uint32_t word = m_state[static_cast<std::size_t>(i)];
      for (int b = 0; b < 4; ++b) {
        digest.push_back(static_cast<std::uint8_t>(word >> (m_bigEndian ? 24 - 8 * b : 8 * b)));
      }
    }
    return digest;
  }

 private:
  DigestBlockFunction m_block;
  std::array<std::uint32_t, 5> m_state;
  int m_words;
  bool m_bigEndian;
  std::uint64_t m_length = 0;
  std::array<std::uint8_t, kDigestBlock> m_buffer{};
  std::size_t m_buffered = 0;
};

// The MD5 and SHA-1 state of a sum.
struct DigestSum::Hashes {
  DigestBlocks md5{Md5Block, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0}, 4, false};
  DigestBlocks sha1{Sha1Block, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0}, 5, true};
};

DigestSum::DigestSum() : m_hashes(std::make_unique<Hashes>()), m_crc32(0) {}

DigestSum::~DigestSum() = default;

void DigestSum::Add(std::span<const std::uint8_t> bytes) {
  m_crc32 = Crc32(m_crc32, bytes.data(), bytes.size());
  m_hashes->md5.Add(bytes);
  m_hashes->sha1.Add(bytes);
}

ImageDigests DigestSum::Finish() {
  ImageDigests digests;
  digests.crc32 = m_crc32;
  digests.md5 = HexBytes(m_hashes->md5.Finish());
  digests.sha1 = HexBytes(m_hashes->sha1.Finish());
  return digests;
}

ImageDigests DigestsOf(std::span<const std::uint8_t> bytes) {
  DigestSum sum;
  sum.Add(bytes);
  return sum.Finish();
}

}  // namespace tobrel
