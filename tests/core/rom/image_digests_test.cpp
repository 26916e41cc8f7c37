/*
 * Checks the MD5 and SHA-1 of inputs chosen around the 64-byte block size against fixed values,
 * once with DigestsOf over the whole input and once with a DigestSum fed in pieces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rom/image_digests.h"

namespace tobrel {
namespace {

// The span points into the string and copies nothing, so the string must outlive it.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ImageDigests, MatchPublishedValuesAcrossThePaddingBoundaries) {
  struct Case {
    std::string input;
    const char* md5;
    const char* sha1;
  };
  // 768 bytes with every byte value three times, then 63 more: 831 bytes leave 63 in the last
  // block, room for the padding's first byte but not for the length.
  std::string mixed;
  for (int i = 0; i < 3 * 256; ++i) mixed.push_back(static_cast<char>(i & 255));
  mixed += std::string(63, 'x');
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      // 56 bytes: the length no longer fits the block, so a second one is padded.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
       "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
       "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {mixed, "d3acd7e3cc54ba55ff6b1a977810eb93", "ed24f1a06966354a32f9d3c11a3341d07ff69023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    const ImageDigests whole = DigestsOf(BytesOf(c.input));
    EXPECT_EQ(whole.md5, c.md5);
    EXPECT_EQ(whole.sha1, c.sha1);
    // Added in uneven pieces (1, 2, 3, ... bytes), the sums are the same.
    DigestSum sum;
    std::size_t done = 0;
    for (std::size_t piece = 1; done < c.input.size(); ++piece) {
      // Pieces grow from 1 to 69 bytes, past a whole block; piece 70 gives an Add of no bytes, and
      // the sizes start again at 1.
      const std::size_t take = std::min(piece % 70, c.input.size() - done);
      sum.Add(BytesOf(c.input).subspan(done, take));
      done += take;
    }
    const ImageDigests pieces = sum.Finish();
    EXPECT_EQ(pieces.md5, c.md5);
    EXPECT_EQ(pieces.sha1, c.sha1);
    // The table has no CRC-32, so the two ways of summing are held against each other.
    EXPECT_EQ(pieces.crc32, whole.crc32);
  }
}

}  // namespace
}  // namespace tobrel
