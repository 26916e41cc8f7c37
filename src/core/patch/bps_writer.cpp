#include "core/patch/bps_writer.h"

#include "core/files/shown_path.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/patch/bps_format.h"

namespace tobrel {
namespace {

// Turns the stream of equal stretches and differing bytes into actions, holding back
// only what a later byte may still change: the open TargetRead, the repeat at its end
// and the equal stretch after it.
class BpsActionSink {
 public:
  explicit BpsActionSink(OutputFile& file) : m_file(file) { m_buffer.reserve(kFlushSize + 64); }

  void Header(std::uint64_t sourceSize, std::uint64_t targetSize) {
    m_buffer.insert(m_buffer.end(), kBpsMagic, kBpsMagic + kBpsMagicSize);
    AppendBpsNumber(m_buffer, sourceSize);
    AppendBpsNumber(m_buffer, targetSize);
    AppendBpsNumber(m_buffer, 0);  // no metadata
  }

  // Target bytes equal to the source bytes at the same offset.
  void Equal(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return;
    if (!m_read.empty() && m_equal + count <= kMergeGap) {
      std::memcpy(m_held + m_equal, bytes, count);
      m_equal += count;
      return;
    }
    FlushTargetRead();
    m_equal += count;
  }

  // A target byte that the source doesn't hold at its offset (or past its end).
  void Differ(std::uint8_t byte) {
    if (m_equal > 0) {
      if (!m_read.empty() && m_equal <= kMergeGap) {
        // Cheaper to carry the gap's bytes than to end the read and start another.
        std::size_t held = static_cast<std::size_t>(m_equal);
        m_equal = 0;
        for (std::size_t i = 0; i < held; ++i) Push(m_held[i]);
      } else {
        FlushTargetRead();
        Action(BpsAction::SourceRead, m_equal);
        m_output += m_equal;
        m_equal = 0;
      }
    }
    Push(byte);
  }

  void Finish(std::uint32_t sourceCrc, std::uint32_t targetCrc) {
    FlushTargetRead();
    if (m_equal > 0) {
      Action(BpsAction::SourceRead, m_equal);
      m_output += m_equal;
      m_equal = 0;
    }
    AppendLittleEndian(sourceCrc);
    AppendLittleEndian(targetCrc);
    m_crc = Crc32(m_crc, m_buffer.data(), m_buffer.size());
    AppendLittleEndian(m_crc);
    WriteBuffer(false);
  }

  std::uint64_t PatchSize() const { return m_written; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  // The longest equal gap worth carrying inside a TargetRead: one byte costs one byte,
  // where ending the read costs a SourceRead and a new TargetRead of a byte each at least.
  static constexpr std::uint64_t kMergeGap = 1;
  // A TargetRead is cut here so that the held bytes stay few.
  static constexpr std::size_t kMaxRead = 1 << 16;

  void Push(std::uint8_t byte) {
    if (!m_read.empty() && byte == m_read.back()) {
      ++m_repeat;
      return;
    }
    SettleRepeat();
    if (m_read.size() >= kMaxRead) FlushTargetRead();
    m_read.push_back(byte);
  }

  // The repeats of the read's last byte become a TargetCopy of it when that is smaller
  // than carrying them.
  void SettleRepeat() {
    if (m_repeat == 0) return;
    std::uint64_t from = m_output + m_read.size() - 1;
    std::int64_t delta = static_cast<std::int64_t>(from - m_targetRelative);
    std::uint64_t cost = BpsNumberSize(BpsActionNumber(BpsAction::TargetCopy, m_repeat)) +
                         BpsNumberSize(BpsOffsetNumber(delta)) + 1;
    if (m_repeat > cost) {
      WriteTargetRead();
      Action(BpsAction::TargetCopy, m_repeat);
      AppendBpsNumber(m_buffer, BpsOffsetNumber(delta));
      m_output += m_repeat;
      m_targetRelative = from + m_repeat;
    } else {
      m_read.insert(m_read.end(), static_cast<std::size_t>(m_repeat), m_read.back());
    }
    m_repeat = 0;
  }

  void FlushTargetRead() {
    SettleRepeat();
    WriteTargetRead();
  }

  void WriteTargetRead() {
    if (m_read.empty()) return;
    Action(BpsAction::TargetRead, m_read.size());
    m_buffer.insert(m_buffer.end(), m_read.begin(), m_read.end());
    m_output += m_read.size();
    m_read.clear();
    WriteBuffer(true);
  }

  void Action(BpsAction action, std::uint64_t length) {
    AppendBpsNumber(m_buffer, BpsActionNumber(action, length));
  }

  void AppendLittleEndian(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) m_buffer.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  void WriteBuffer(bool onlyWhenFull) {
    if (onlyWhenFull && m_buffer.size() < kFlushSize) return;
    if (m_buffer.empty()) return;
    if (onlyWhenFull) m_crc = Crc32(m_crc, m_buffer.data(), m_buffer.size());
    m_file.Write(m_buffer.data(), m_buffer.size());
    m_written += m_buffer.size();
    m_buffer.clear();
  }

  OutputFile& m_file;
  std::vector<std::uint8_t> m_buffer;
  std::uint32_t m_crc = 0;  // of the patch bytes written to the file so far
  std::uint64_t m_written = 0;
  std::uint64_t m_output = 0;  // target bytes covered by the actions written
  std::uint64_t m_targetRelative = 0;
  std::vector<std::uint8_t> m_read;  // the open TargetRead, starting at m_output
  std::uint64_t m_repeat = 0;        // repeats of m_read.back() after it
  std::uint64_t m_equal = 0;         // equal bytes after the open read
  std::uint8_t m_held[kMergeGap] = {};
};

void CompareChunk(const std::uint8_t* target, const std::uint8_t* source, std::size_t size,
                  BpsActionSink& sink) {
  constexpr std::size_t kBlock = 256;
  std::size_t equalFrom = 0;
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= kBlock && std::memcmp(target + i, source + i, kBlock) == 0) {
      i += kBlock;
      continue;
    }
    std::size_t end = size - i < kBlock ? size : i + kBlock;
    for (; i < end; ++i) {
      if (target[i] == source[i]) continue;
      sink.Equal(target + equalFrom, i - equalFrom);
      sink.Differ(target[i]);
      equalFrom = i + 1;
    }
  }
  sink.Equal(target + equalFrom, size - equalFrom);
}

bool ReadPiece(RomStream& stream, std::uint8_t* into, std::size_t size, std::string& error) {
  if (size == 0) return true;
  errno = 0;
  if (std::fread(into, 1, size, stream.Handle()) == size) return true;
  int code = std::ferror(stream.Handle()) ? errno : 0;
  error = "Could not read \"" + stream.Path() +
          "\": " + (code != 0 ? std::strerror(code) : "the file ended early");
  return false;
}

// The progress counters are 32-bit: past 2 GiB they count in larger units.
int ProgressShift(std::uint64_t total) {
  int shift = 0;
  while ((total >> shift) > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    ++shift;
  }
  return shift;
}

}  // namespace

BpsWriteResult BpsWriter(RomStream& edited, RomStream& unedited, const OutputTarget& target, const OutputGuard& guard,
                         IpsProgress& progress, std::size_t chunkSize) {
  BpsWriteResult result;
  progress.bytesDone.store(0);
  if (!edited.IsOpen() || !unedited.IsOpen()) {
    result.error = "No ROM is open to compare.";
    return result;
  }
  const std::uint64_t targetSize = edited.SeekEnd();
  const std::uint64_t sourceSize = unedited.SeekEnd();
  const std::uint64_t longer = targetSize > sourceSize ? targetSize : sourceSize;
  const int shift = ProgressShift(longer);
  progress.total.store(static_cast<std::int32_t>(longer >> shift));

  OutputFile patch;
  auto writeFailure = [&] {
    return patch.Refused() ? patch.Reason()
                           : "Could not write the BPS patch \"" + ShownPath(target.Path()) + "\": " + patch.Reason();
  };
  if (!patch.Open(target, guard)) {
    result.error = writeFailure();
    return result;
  }

  if (chunkSize == 0) chunkSize = kBpsChunkSize;
  // Not cleared first: every byte used is read into them.
  auto targetPiece = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
  auto sourcePiece = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
  BpsActionSink sink(patch);
  sink.Header(sourceSize, targetSize);
  edited.Seek(0);
  unedited.Seek(0);
  std::uint32_t sourceCrc = 0;
  std::uint32_t targetCrc = 0;
  for (std::uint64_t position = 0; position < longer;) {
    std::size_t want =
        longer - position < chunkSize ? static_cast<std::size_t>(longer - position) : chunkSize;
    std::size_t targetWant = position < targetSize && targetSize - position < want
                                 ? static_cast<std::size_t>(targetSize - position)
                                 : (position < targetSize ? want : 0);
    std::size_t sourceWant = position < sourceSize && sourceSize - position < want
                                 ? static_cast<std::size_t>(sourceSize - position)
                                 : (position < sourceSize ? want : 0);
    if (!ReadPiece(edited, targetPiece.get(), targetWant, result.error) ||
        !ReadPiece(unedited, sourcePiece.get(), sourceWant, result.error)) {
      return result;
    }
    targetCrc = Crc32(targetCrc, targetPiece.get(), targetWant);
    sourceCrc = Crc32(sourceCrc, sourcePiece.get(), sourceWant);
    std::size_t both = targetWant < sourceWant ? targetWant : sourceWant;
    CompareChunk(targetPiece.get(), sourcePiece.get(), both, sink);
    for (std::size_t i = both; i < targetWant; ++i) sink.Differ(targetPiece[i]);
    position += want;
    progress.bytesDone.store(static_cast<std::int32_t>(position >> shift));
  }
  sink.Finish(sourceCrc, targetCrc);
  if (!patch.Commit()) {
    result.error = writeFailure();
    return result;
  }
  result.written = true;
  result.patchSize = sink.PatchSize();
  return result;
}

}  // namespace tobrel
