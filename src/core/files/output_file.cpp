#include "core/files/output_file.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/files/platform.h"
#include "core/files/shown_path.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;

bool SameFileAs(const std::string& target, const std::string& other) {
  return !other.empty() && NamesSameFile(target, other);
}

}  // namespace

OutputTarget OutputTarget::Stream(std::ostream& stream, std::string shownAs) {
  OutputTarget target(std::move(shownAs));
  target.m_stream = &stream;
  return target;
}

OutputRefusal CheckOutputTarget(const std::string& target, const OutputGuard& guard) {
  const std::string real = FinalLinkTarget(target);
  if (SameFileAs(real, guard.loadedRom)) return OutputRefusal::LoadedRom;
  for (const std::string& input : guard.inputs) {
    if (SameFileAs(real, input)) return OutputRefusal::Input;
  }
  std::error_code ec;
  fs::file_status status = fs::status(real, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return OutputRefusal::NotRegular;
  return OutputRefusal::None;
}

std::string OutputRefusalText(OutputRefusal refusal, const std::string& target) {
  switch (refusal) {
    case OutputRefusal::None:
      return {};
    case OutputRefusal::LoadedRom:
      return kOverLoadedRomText;
    case OutputRefusal::Input:
      return kOverInputText;
    case OutputRefusal::NotRegular:
      return ShownPath(target) + " is not a regular file.";
  }
  return {};
}

bool OutputFile::Open(const OutputTarget& target, const OutputGuard& guard) {
  Discard();
  m_reason.clear();
  m_refusal = OutputRefusal::None;
  m_streamFailed = false;
  m_shown = target.Path();
  if (target.IsStream()) {
    m_stream = target.StreamPointer();
    return true;
  }
  m_stream = nullptr;
  m_refusal = CheckOutputTarget(target.Path(), guard);
  if (m_refusal != OutputRefusal::None) {
    m_reason = OutputRefusalText(m_refusal, target.Path());
    return false;
  }
  if (!m_file.Open(target.Path())) {
    m_reason = m_file.Reason();
    return false;
  }
  return true;
}

void OutputFile::Write(const void* data, std::size_t size) {
  if (m_stream != nullptr) {
    if (!m_streamFailed && size > 0) {
      m_stream->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
      m_streamFailed = !*m_stream;
    }
    return;
  }
  m_file.Write(data, size);
}

std::uint64_t OutputFile::StartFromCopy(std::FILE* source, std::uint64_t size) {
  if (m_stream != nullptr) {
    // Nothing to copy into: the caller writes a stream whole.
    m_streamFailed = true;
    return 0;
  }
  const std::uint64_t copied = m_file.CopyFrom(source, size);
  m_reason = m_file.Reason();
  return copied;
}

void OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (m_stream != nullptr) {
    m_streamFailed = true;
    return;
  }
  m_file.WriteAt(offset, data, size);
}

void OutputFile::Resize(std::uint64_t size) {
  if (m_stream != nullptr) {
    m_streamFailed = true;
    return;
  }
  m_file.Resize(size);
}

bool OutputFile::Commit() {
  if (m_stream != nullptr) {
    m_stream->flush();
    if (m_streamFailed || !*m_stream) {
      m_reason = "the output could not be written";
      return false;
    }
    return true;
  }
  if (m_refusal != OutputRefusal::None) return false;
  if (!m_file.Commit()) {
    m_reason = m_file.Reason();
    return false;
  }
  return true;
}

void OutputFile::Discard() {
  if (m_stream == nullptr) m_file.Discard();
}

}  // namespace tobrel
