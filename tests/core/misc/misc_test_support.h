#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/rom/rom_image.h"
#include "support/rom_fixture.h"
#include "support/test_step.h"

namespace tobrel::testing {

// A fixture image written to a temporary file and opened as the program opens a ROM.
class OpenFixture {
 public:
  // Writes go through a step of a door of its own, open until Now() reads the file.
  explicit OpenFixture(const RomFixture& fixture)
      : m_before(fixture.Bytes()), m_path(fixture.WriteTo(m_dir.File("rom.smc"))) {
    EXPECT_TRUE(m_image.stream.Open(m_path));
    m_step = std::make_unique<TestStep>(m_image.stream);
  }

  RomImage& Image() { return m_image; }
  RomStream& Stream() { return m_image.stream; }
  const std::string& Path() const { return m_path; }
  const std::vector<std::uint8_t>& Before() const { return m_before; }
  // The file's bytes now, the writes so far written: their step is ended and a new one
  // opened for the writes after.
  std::vector<std::uint8_t> Now() {
    m_step.reset();
    m_step = std::make_unique<TestStep>(m_image.stream);
    return ReadFileBytes(m_path);
  }
  std::vector<std::uint8_t> Now(std::uint32_t offset, std::size_t count) {
    std::vector<std::uint8_t> all = Now();
    return {all.begin() + offset, all.begin() + static_cast<std::ptrdiff_t>(offset + count)};
  }

 private:
  TempDir m_dir;
  std::vector<std::uint8_t> m_before;
  std::string m_path;
  RomImage m_image;
  std::unique_ptr<TestStep> m_step;
};

// The stored bytes of a game text: each character c as c + 48, then 0 bytes.
inline std::vector<std::uint8_t> StoredText(std::string_view text, std::size_t width) {
  std::vector<std::uint8_t> bytes(width, 0);
  for (std::size_t i = 0; i < text.size() && i < width; ++i) {
    auto c = static_cast<std::uint8_t>(text[i]);
    bytes[i] = c == 0 ? 0 : static_cast<std::uint8_t>(c + 48);
  }
  return bytes;
}

// Offsets where `after` differs from `before`.
inline std::vector<std::uint32_t> ChangedOffsets(const std::vector<std::uint8_t>& before,
                                                 const std::vector<std::uint8_t>& after) {
  std::vector<std::uint32_t> changed;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) changed.push_back(static_cast<std::uint32_t>(i));
  }
  return changed;
}

}  // namespace tobrel::testing
