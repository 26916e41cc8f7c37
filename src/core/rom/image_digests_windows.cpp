// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <stdexcept>

#include "core/rom/image_digests_hashes.h"

namespace tobrel {

// A null handle here means "never opened"; Release tests for that, so it can clean up a set that
// was only partly filled.
struct DigestSum::Hashes::Native {
  BCRYPT_ALG_HANDLE md5Algorithm = nullptr;
  BCRYPT_ALG_HANDLE sha1Algorithm = nullptr;
  BCRYPT_HASH_HANDLE md5 = nullptr;
  BCRYPT_HASH_HANDLE sha1 = nullptr;
};

namespace {

// Opens the provider first, as the hash object is created from it. Both handles go straight into
// the caller's references, so a throw after the first call still leaves the provider where the
// caller can close it.
void StartDigest(LPCWSTR kind, BCRYPT_ALG_HANDLE& algorithm, BCRYPT_HASH_HANDLE& hash) {
  if (BCryptOpenAlgorithmProvider(&algorithm, kind, nullptr, 0) != 0 ||
      BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0) {
    throw std::runtime_error("the cryptography library can't compute a digest");
  }
}

std::vector<std::uint8_t> FinishDigest(BCRYPT_HASH_HANDLE hash, ULONG length) {
  std::vector<std::uint8_t> digest(length);
  // An empty vector is the sign of failure. A finished hash can't take more data or be finished
  // again.
  if (BCryptFinishHash(hash, digest.data(), length, 0) != 0) digest.clear();
  return digest;
}

// Destroys the hash objects before closing the providers they were created from.
void Release(DigestSum::Hashes::Native* native) {
  if (native->md5 != nullptr) BCryptDestroyHash(native->md5);
  if (native->sha1 != nullptr) BCryptDestroyHash(native->sha1);
  if (native->md5Algorithm != nullptr) BCryptCloseAlgorithmProvider(native->md5Algorithm, 0);
  if (native->sha1Algorithm != nullptr) BCryptCloseAlgorithmProvider(native->sha1Algorithm, 0);
  delete native;
}

}  // namespace

DigestSum::Hashes::Hashes() : native(new Native) {
  try {
    StartDigest(BCRYPT_MD5_ALGORITHM, native->md5Algorithm, native->md5);
    StartDigest(BCRYPT_SHA1_ALGORITHM, native->sha1Algorithm, native->sha1);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the handles opened so far must be
    // released here.
    Release(native);
    throw;
  }
}

DigestSum::Hashes::~Hashes() { Release(native); }

void DigestSum::Hashes::Add(std::span<const std::uint8_t> bytes) {
  // The length is a ULONG: DigestSum hands over at most 1 GiB at a time.
  auto* data = const_cast<PUCHAR>(bytes.data());
  BCryptHashData(native->md5, data, static_cast<ULONG>(bytes.size()), 0);
  BCryptHashData(native->sha1, data, static_cast<ULONG>(bytes.size()), 0);
}

// MD5 gives 16 bytes and SHA-1 20; the buffer length passed on must match exactly.
std::vector<std::uint8_t> DigestSum::Hashes::FinishMd5() { return FinishDigest(native->md5, 16); }
std::vector<std::uint8_t> DigestSum::Hashes::FinishSha1() { return FinishDigest(native->sha1, 20); }

}  // namespace tobrel
