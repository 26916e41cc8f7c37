/*
 * Keeps the MD5 and SHA-1 states in two OpenSSL contexts that Add feeds the same bytes. Each is
 * finished once, on its own, and takes no more data after that.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "core/rom/image_digests_hashes.h"

namespace tobrel {

struct DigestSum::Hashes::Native {
  EVP_MD_CTX* md5 = nullptr;
  EVP_MD_CTX* sha1 = nullptr;
};

namespace {

EVP_MD_CTX* StartDigest(const EVP_MD* kind) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr || EVP_DigestInit_ex(context, kind, nullptr) != 1) {
    // Freeing null does nothing, so this covers a failed allocation as well as a failed start.
    EVP_MD_CTX_free(context);
    throw std::runtime_error("the cryptography library can't compute a digest");
  }
  return context;
}

std::vector<std::uint8_t> FinishDigest(EVP_MD_CTX* context) {
  std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  // A failure gives an empty digest; otherwise the buffer is cut to 16 bytes for MD5 or 20 for
  // SHA-1.
  if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) length = 0;
  digest.resize(length);
  return digest;
}

}  // namespace

DigestSum::Hashes::Hashes() : native(new Native) {
  try {
    native->md5 = StartDigest(EVP_md5());
    native->sha1 = StartDigest(EVP_sha1());
  } catch (...) {
    // The destructor doesn't run when the constructor throws. Only md5 can be set here, since
    // StartDigest frees the context it fails on.
    EVP_MD_CTX_free(native->md5);
    delete native;
    throw;
  }
}

DigestSum::Hashes::~Hashes() {
  EVP_MD_CTX_free(native->md5);
  EVP_MD_CTX_free(native->sha1);
  delete native;
}

void DigestSum::Hashes::Add(std::span<const std::uint8_t> bytes) {
  EVP_DigestUpdate(native->md5, bytes.data(), bytes.size());
  EVP_DigestUpdate(native->sha1, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> DigestSum::Hashes::FinishMd5() { return FinishDigest(native->md5); }
std::vector<std::uint8_t> DigestSum::Hashes::FinishSha1() { return FinishDigest(native->sha1); }

}  // namespace tobrel
