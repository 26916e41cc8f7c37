/*
 * Compares two equally long images and turns each differing byte into an IPS record. ComparePiece
 * finds the differences and passes them in rising offset order to a RecordSink, which encodes them
 * and sends them on in large pieces. IpsPatchOf does this for images in memory, while IpsWriter
 * reads two streams chunk by chunk into an OutputFile that it commits at the end. The sink must be
 * finished before the patch is used, since the last records and the footer wait in its buffer
 * until then.
 */
#include "core/patch/ips_writer.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/ips_format.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

// Collects the records in offset order and hands them to the patch file (an OutputFile,
// or a VectorOut for a patch made in memory) in large pieces.
template <typename Out>
class RecordSink {
 public:
  explicit RecordSink(Out& file) : m_file(file) {
    // The buffer is flushed from 65536 bytes on and a record takes at most 7 bytes, so the spare
    // 16 leave room for the last record and the footer without a reallocation.
    m_buffer.reserve(kFlushSize + 16);
    Append(kIpsHeader, kIpsHeaderSize);
  }

  // A differing byte: its offset, the edited byte there and the edited byte before it.
  void Difference(std::uint32_t offset, std::uint8_t edited, std::uint8_t editedBefore) {
    // Counts differing bytes, not records: two that are joined around the footer offset count as
    // 2.
    ++m_count;
    // Offsets come in rising order, so a later one shows that the byte at the footer offset is
    // equal. The held record has to go out before the new one to keep the order.
    if (m_pendingBeforeEof && offset != kIpsEofOffset) WritePendingRecord();
    if (offset == kIpsEofOffset - 1) {
      // Held back: the next byte may differ too and then joins this record.
      m_pendingBeforeEof = true;
      m_pendingByte = edited;
      return;
    }
    if (offset == kIpsEofOffset) {
      // A record here would read as the footer; start it one byte earlier instead.
      std::uint8_t before = m_pendingBeforeEof ? m_pendingByte : editedBefore;
      m_pendingBeforeEof = false;
      std::uint8_t data[2] = {before, edited};
      Record(kIpsEofOffset - 1, data, 2);
      return;
    }
    Record(offset, &edited, 1);
  }

  // Call once, after the last Difference: a byte still held back would be lost without this.
  void Finish() {
    if (m_pendingBeforeEof) WritePendingRecord();
    Append(kIpsFooter, kIpsFooterSize);
    m_file.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
  }

  std::uint32_t Count() const { return m_count; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;

  void WritePendingRecord() {
    m_pendingBeforeEof = false;
    Record(kIpsEofOffset - 1, &m_pendingByte, 1);
  }

  void Record(std::uint32_t offset, const std::uint8_t* data, std::uint16_t length) {
    std::uint8_t head[5] = {
        static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
        static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(length)};
    Append(head, sizeof head);
    Append(data, length);
    if (m_buffer.size() >= kFlushSize) {
      m_file.Write(m_buffer.data(), m_buffer.size());
      m_buffer.clear();
    }
  }

  void Append(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
  }

  Out& m_file;
  std::vector<std::uint8_t> m_buffer;
  std::uint32_t m_count = 0;
  bool m_pendingBeforeEof = false;
  std::uint8_t m_pendingByte = 0;
};

// Passes every differing byte of two equally long pieces to the sink. Equal stretches are
// skipped a block at a time; only a block that differs is looked at more closely.
struct VectorOut {
  // A reference, so the records land in the caller's vector, which must outlive this object.
  std::vector<std::uint8_t>& bytes;
  void Write(const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }
};

// `base` is the image offset of the piece's first byte, and `editedBefore` the edited byte just
// ahead of it, which the piece itself can't supply.
template <typename Sink>
void ComparePiece(const std::uint8_t* edited, const std::uint8_t* unedited, std::size_t size,
                  std::uint32_t base, std::uint8_t editedBefore, Sink& sink) {
  constexpr std::size_t kBlock = 256;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::size_t i = 0;
  while (i < size) {
    std::size_t end = i + kBlock < size ? i + kBlock : size;
    if (std::memcmp(edited + i, unedited + i, end - i) == 0) {
      i = end;
      continue;
    }
    for (; i < end; i += kWord) {
      std::size_t wordEnd = i + kWord < end ? i + kWord : end;
      // A tail shorter than 8 bytes is compared byte by byte, as loading a whole word would read
      // past the block. The copies through memcpy avoid unaligned access.
      if (wordEnd - i == kWord) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, edited + i, kWord);
        std::memcpy(&b, unedited + i, kWord);
        if (a == b) continue;
      }
      for (std::size_t k = i; k < wordEnd; ++k) {
        if (edited[k] == unedited[k]) continue;
        std::uint8_t before = k > 0 ? edited[k - 1] : editedBefore;
        sink.Difference(base + static_cast<std::uint32_t>(k), edited[k], before);
      }
    }
    // The word steps can overshoot: a last block from 256 to 260 leaves i at 264.
    i = end;
  }
}

// An `error` of 0 means that the read came up short without a stream error.
std::string ReadFailure(const RomStream& stream, int error) {
  std::string reason = error != 0 ? std::strerror(error) : "the file ended early";
  return "Could not read \"" + stream.Path() + "\": " + reason;
}

}  // namespace

std::string TooLargeForIpsText(std::uint64_t size) {
  return "The ROM is " + std::to_string(size) +
         " bytes long. An IPS patch can only describe the first 16777216 bytes (16 MiB) of "
         "a file, so no patch was written.";
}

std::vector<std::uint8_t> IpsPatchOf(std::span<const std::uint8_t> edited, std::span<const std::uint8_t> unedited) {
  std::vector<std::uint8_t> patch;
  VectorOut out{patch};
  RecordSink<VectorOut> sink(out);
  // Stopping at the shorter size keeps the reads in range. The 0 for the byte before is never
  // used, because the footer offset isn't the first byte of this single piece.
  ComparePiece(edited.data(), unedited.data(), std::min(edited.size(), unedited.size()), 0, 0, sink);
  sink.Finish();
  return patch;
}

IpsWriteResult IpsWriter(RomStream& edited, RomStream& unedited, const OutputTarget& target, const OutputGuard& guard,
                         std::atomic<std::int32_t>& bytesDone, std::size_t chunkSize) {
  IpsWriteResult result;
  bytesDone.store(0);
  if (!edited.IsOpen() || !unedited.IsOpen()) {
    result.error = "No ROM is open to compare.";
    return result;
  }
  std::uint32_t size = RomSize(edited);
  if (RomSize(unedited) != size) {
    result.error = kDifferentSizeText;
    return result;
  }
  // This limit also keeps `position` within the signed 32-bit progress counter below.
  if (!IpsCanDescribe(size)) {
    result.error = TooLargeForIpsText(size);
    return result;
  }

  OutputFile patch;
  auto writeFailure = [&] {
    return patch.Refused() ? patch.Reason()
                           : "Could not write the IPS patch \"" + ShownPath(target.Path()) + "\": " + patch.Reason();
  };
  if (!patch.Open(target, guard)) {
    result.error = writeFailure();
    return result;
  }

  // A chunk of 0 would never advance the loop.
  if (chunkSize == 0) chunkSize = kIpsChunkSize;
  // Not cleared first: every byte compared is read into them.
  auto editedPiece = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
  auto uneditedPiece = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
  RecordSink<OutputFile> sink(patch);
  edited.Seek(0);
  unedited.Seek(0);
  std::uint8_t editedBefore = 0;
  std::uint32_t position = 0;
  while (position < size) {
    // With 300000 bytes and chunks of 131072, the pieces are 131072, 131072 and 37856 bytes.
    std::size_t want = size - position < chunkSize ? size - position : chunkSize;
    // Cleared so that an old error code can't be reported as the cause of this read's failure.
    errno = 0;
    if (std::fread(editedPiece.get(), 1, want, edited.Handle()) != want) {
      result.error = ReadFailure(edited, std::ferror(edited.Handle()) ? errno : 0);
      return result;
    }
    errno = 0;
    if (std::fread(uneditedPiece.get(), 1, want, unedited.Handle()) != want) {
      result.error = ReadFailure(unedited, std::ferror(unedited.Handle()) ? errno : 0);
      return result;
    }
    ComparePiece(editedPiece.get(), uneditedPiece.get(), want, position, editedBefore, sink);
    // Carried into the next piece, in case that one starts exactly at the footer offset.
    editedBefore = editedPiece[want - 1];
    position += static_cast<std::uint32_t>(want);
    bytesDone.store(static_cast<std::int32_t>(position));
  }
  sink.Finish();
  // The returns above skip this call, so a failed read never commits a partial patch.
  if (!patch.Commit()) {
    result.error = writeFailure();
    return result;
  }
  result.written = true;
  result.differingBytes = sink.Count();
  return result;
}

}  // namespace tobrel
