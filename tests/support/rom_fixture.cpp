/*
 * Builds ROM images in memory for tests, writes them to disk and sets up the folders and write
 * failures those tests need. All the Put methods end in Put8, which grows the image as needed, and
 * they return the fixture so that calls can be chained until WriteTo saves the bytes. TempDir and
 * WritesFail undo their effect in their destructors, so their scope decides how long it lasts.
 */
#include "support/rom_fixture.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace tobrel::testing {

RomFixture::RomFixture(std::size_t size, std::uint8_t fill) : m_bytes(size, fill) {}

// Only ever grows the image. Bytes added here are 0, whatever fill the constructor was given.
void RomFixture::Reserve(std::size_t end) {
  if (end > m_bytes.size()) m_bytes.resize(end, 0);
}

RomFixture& RomFixture::Title(std::string_view title) {
  // 65984 is 0xFFC0 plus the 512 bytes of the copier header.
  for (std::size_t i = 0; i < title.size(); ++i) Put8(65984 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(title[i]));
  return *this;
}

RomFixture& RomFixture::Put8(std::uint32_t offset, std::uint8_t value) {
  Reserve(offset + 1u);
  m_bytes[offset] = value;
  return *this;
}

// Low byte first: 0x1234 is stored as 34 12. Put32 relies on the same order for its halves.
RomFixture& RomFixture::Put16(std::uint32_t offset, std::uint16_t value) {
  Put8(offset, static_cast<std::uint8_t>(value));
  return Put8(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

RomFixture& RomFixture::Put32(std::uint32_t offset, std::uint32_t value) {
  Put16(offset, static_cast<std::uint16_t>(value));
  return Put16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

RomFixture& RomFixture::PutBytes(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) Put8(offset + static_cast<std::uint32_t>(i), bytes[i]);
  return *this;
}

RomFixture& RomFixture::PutGameString(std::uint32_t offset, std::string_view text, int width) {
  for (int i = 0; i < width; ++i) {
    std::uint8_t stored = 0;
    if (static_cast<std::size_t>(i) < text.size()) {
      auto c = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
      // 'A' (65) is stored as 113. A 0 in the text stays 0, like the padding, and text beyond
      // `width` is cut off.
      stored = c == 0 ? 0 : static_cast<std::uint8_t>(c + 48);
    }
    Put8(offset + static_cast<std::uint32_t>(i), stored);
  }
  return *this;
}

std::string RomFixture::WriteTo(const std::filesystem::path& path) const {
  WriteFileBytes(path, m_bytes);
  return path.string();
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("tobrel-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(random() % 100000));
    // False means the name is already taken, so the next attempt tries another; other errors
    // throw.
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away write permission, which would keep the folder's entries from being
  // removed. The error code keeps the destructor from throwing.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("could not write " + path.string());
}

WritesFail::WritesFail(std::uint64_t from) {
  // By default this signal ends the process; ignored, the write returns an error instead. It stays
  // ignored after the destructor.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  m_savedLimit = limit.rlim_cur;
  // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
  // again.
  limit.rlim_cur = static_cast<rlim_t>(from);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

WritesFail::~WritesFail() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(m_savedLimit);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::string ZeroRom(const TempDir& dir) { return RomFixture().WriteTo(dir.File("zero.smc")); }

}  // namespace tobrel::testing
