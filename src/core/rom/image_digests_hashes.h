#pragma once

// The MD5 and SHA-1 state of a DigestSum (image_digests_hashes.cpp).
#include <cstdint>
#include <span>
#include <vector>

#include "core/rom/image_digests.h"

namespace tobrel {

struct DigestSum::Hashes {
  Hashes();
  ~Hashes();
  Hashes(const Hashes&) = delete;
  Hashes& operator=(const Hashes&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> FinishMd5();
  std::vector<std::uint8_t> FinishSha1();

  struct Native;
  Native* native;
};

}  // namespace tobrel
