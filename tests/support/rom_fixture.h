#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tobrel::testing {

// Size of a 3 MiB image with its 512-byte copier header.
inline constexpr std::size_t kFixtureRomSize = 3 * 1024 * 1024 + 512;

// Builds a small ROM image in memory with known bytes at chosen offsets.
class RomFixture {
 public:
  explicit RomFixture(std::size_t size = kFixtureRomSize, std::uint8_t fill = 0);

  // Writes the 15 identifying title bytes at the cartridge title offset.
  RomFixture& Title(std::string_view title);
  RomFixture& EarthBound() { return Title("EARTH BOUND (J)"); }
  RomFixture& Put8(std::uint32_t offset, std::uint8_t value);
  RomFixture& Put16(std::uint32_t offset, std::uint16_t value);
  RomFixture& Put32(std::uint32_t offset, std::uint32_t value);
  RomFixture& PutBytes(std::uint32_t offset, const std::vector<std::uint8_t>& bytes);
  // Stores `text` in the game's encoding and pads the field with 0 bytes.
  RomFixture& PutGameString(std::uint32_t offset, std::string_view text, int width);

  std::vector<std::uint8_t>& Bytes() { return m_bytes; }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  // Writes the image to `path` and returns the path.
  std::string WriteTo(const std::filesystem::path& path) const;

 private:
  void Reserve(std::size_t end);
  std::vector<std::uint8_t> m_bytes;
};

// A fresh folder below the system's temporary folder, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::string File(std::string_view name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// While it lives, every write of this process to a regular file fails as on a full
// disk ("File too large"): a zero file size limit, with its signal ignored. Files the
// test needs are written before it is made. With `from`, only writes reaching byte
// `from` or beyond fail.
class WritesFail {
 public:
  explicit WritesFail(std::uint64_t from = 0);
  ~WritesFail();
  WritesFail(const WritesFail&) = delete;
  WritesFail& operator=(const WritesFail&) = delete;

 private:
  std::uint64_t m_savedLimit;
};

// A fixture-sized image of zero bytes in `dir`, for tests whose writes fail.
std::string ZeroRom(const TempDir& dir);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tobrel::testing
