#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tobrel {

class FileToRead;

// Said of an image file found shorter than it was, or replaced, while it is compared.
inline constexpr const char* kChangedWhileReadText = "the file changed while it was read";

// The bytes two images are compared by, over the length both have, a window at a time.
class ComparedBytes {
 public:
  virtual ~ComparedBytes() = default;
  // The most bytes one window holds.
  virtual std::uint64_t WindowSize() const = 0;
  // Points `a` and `b` at the bytes [start, start + size) of each image, `size` at most
  // WindowSize(). False when they can't be read.
  virtual bool Window(std::uint64_t start, std::uint64_t size, const std::uint8_t*& a,
                      const std::uint8_t*& b) = 0;
};

// Two images held in memory (their cartridge data): one window holds them whole.
class BytesInMemory final : public ComparedBytes {
 public:
  BytesInMemory(const std::uint8_t* a, const std::uint8_t* b) : m_a(a), m_b(b) {}
  std::uint64_t WindowSize() const override { return ~std::uint64_t{0}; }
  bool Window(std::uint64_t start, std::uint64_t, const std::uint8_t*& a,
              const std::uint8_t*& b) override {
    a = m_a + start;
    b = m_b + start;
    return true;
  }

 private:
  const std::uint8_t* m_a;
  const std::uint8_t* m_b;
};

// Two image files read as they are compared, into one small buffer each, so that an
// image is never held whole: fresh memory for two whole images costs more than reading
// them.
class BytesFromFiles final : public ComparedBytes {
 public:
  // One image: its open file, named in messages by `path`, and where its cartridge data
  // starts in the file.
  struct Side {
    FileToRead& file;
    const std::string& path;
    std::uint64_t cartridgeStart;
  };
  // `common` is the length of cartridge data both files have.
  BytesFromFiles(Side a, Side b, std::uint64_t common);

  std::uint64_t WindowSize() const override { return kWindow; }
  bool Window(std::uint64_t start, std::uint64_t size, const std::uint8_t*& a,
              const std::uint8_t*& b) override;
  // Why the last window could not be read: "PATH: reason".
  const std::string& Error() const { return m_error; }

 private:
  static constexpr std::uint64_t kWindow = 64 * 1024;

  bool Read(int side);

  Side m_sides[2];
  std::uint64_t m_common;
  std::unique_ptr<std::uint8_t[]> m_buffers[2];
  std::uint64_t m_start = 0;
  std::uint64_t m_length = 0;  // none read yet
  std::string m_error;
};

}  // namespace tobrel
