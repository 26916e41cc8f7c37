// IPS apply against a small applier written apart from it: both accept the same
// patches and give the same image; a refused patch leaves the image as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/patch/ips_patcher.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Outcome { Applied, Refused, TooLarge };

// Records may reach 16 MiB; images that large make every run slow and find nothing
// a megabyte doesn't.
constexpr std::size_t kLargestImage = std::size_t{1} << 20;

// Record by record, straight from the format: "PATCH", records (3-byte offset, 2-byte
// length, bytes; length 0: 2-byte run length and a value, never 0), "EOF", and an
// optional 3-byte length the image is cut to, never 0 and never into a record.
Outcome ReferenceApply(const Bytes& patch, Bytes& image) {
  if (patch.size() < 5 || std::memcmp(patch.data(), "PATCH", 5) != 0) return Outcome::Refused;
  Bytes out = image;
  std::size_t at = 5;
  std::size_t highest = 0;
  auto number = [&](std::size_t from, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | patch[from + static_cast<std::size_t>(i)];
    return value;
  };
  while (true) {
    if (at + 3 <= patch.size() && std::memcmp(patch.data() + at, "EOF", 3) == 0) break;
    if (at + 5 > patch.size()) return Outcome::Refused;
    std::size_t offset = number(at, 3);
    std::size_t length = number(at + 3, 2);
    at += 5;
    if (length == 0) {
      if (at + 3 > patch.size()) return Outcome::Refused;
      length = number(at, 2);
      if (length == 0) return Outcome::Refused;
      if (offset + length > kLargestImage) return Outcome::TooLarge;
      if (out.size() < offset + length) out.resize(offset + length, 0);
      for (std::size_t i = 0; i < length; ++i) out[offset + i] = patch[at + 2];
      at += 3;
    } else {
      if (at + length > patch.size()) return Outcome::Refused;
      if (offset + length > kLargestImage) return Outcome::TooLarge;
      if (out.size() < offset + length) out.resize(offset + length, 0);
      for (std::size_t i = 0; i < length; ++i) out[offset + i] = patch[at + i];
      at += length;
    }
    if (offset + length > highest) highest = offset + length;
  }
  at += 3;
  if (patch.size() - at == 3) {
    std::size_t cut = number(at, 3);
    if (cut == 0 || cut < highest) return Outcome::Refused;
    if (cut < out.size()) out.resize(cut);
  } else if (patch.size() != at) {
    return Outcome::Refused;
  }
  image = out;
  return Outcome::Applied;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte sets the image's length; the rest is the patch, "PATCH" put first
  // when it is missing so that most inputs reach the records.
  if (size == 0) return 0;
  Bytes image(data[0] * 3u);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  Bytes patch(data + 1, data + size);
  if (patch.size() < 5 || std::memcmp(patch.data(), "PATCH", 5) != 0) {
    patch.insert(patch.begin(), {'P', 'A', 'T', 'C', 'H'});
  }
  Bytes expected = image;
  Outcome outcome = ReferenceApply(patch, expected);
  if (outcome == Outcome::TooLarge) return 0;
  bool expectedOk = outcome == Outcome::Applied;
  Bytes actual = image;
  std::string reason;
  bool ok = tobrel::ApplyIpsPatch(patch, actual, reason);
  if (ok != expectedOk) std::abort();
  if (ok && actual != expected) std::abort();
  if (!ok && (actual != image || reason.empty())) std::abort();
  return 0;
}
