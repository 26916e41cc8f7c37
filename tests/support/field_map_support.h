#pragma once

// A demo image whose bytes outside the field map hold a sentinel pattern, and the widest
// values of every field, for the tests that show no writer leaves its fields.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/demo/demo_rom.h"
#include "core/rom/rom_image.h"
#include "core/rows/field_map.h"
#include "core/rows/record_fields.h"
#include "core/rows/table_csv.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel::testing {

inline std::uint8_t SentinelByte(std::uint32_t offset) { return static_cast<std::uint8_t>(offset * 131u + 0x5Bu); }

// The cartridge header stays as the demo has it: the program tells the game by it.
inline bool InCartridgeHeader(std::uint32_t offset) {
  return offset >= kCopierHeaderSize + 0xFFB0 && offset < kCopierHeaderSize + 0x10000;
}

// Writes the headered demo image to `path`, then the sentinel into every byte outside its
// field map but the cartridge header and the `kept` runs (offset, size). Returns the map.
// `change` may change the image first (move a table, say).
template <typename Change = void (*)(std::vector<std::uint8_t>&)>
inline std::vector<MappedBytes> WriteSentinelDemo(
    const std::string& path, Change change = [](std::vector<std::uint8_t>&) {},
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& kept = {}) {
  if (!WriteDemoRom(path, OutputGuard{}, DemoRomForm::Headered).empty()) return {};
  {
    std::vector<std::uint8_t> image = ReadFileBytes(path);
    change(image);
    WriteFileBytes(path, image);
  }
  std::vector<MappedBytes> map;
  {
    Workspace probe;
    RecordingFeedback feedback;
    if (!LoadRomForReading(probe, path, feedback)) return {};
    map = FieldMap(probe);
    CloseRomStream(probe);
  }
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  for (std::uint32_t at = 0; at < bytes.size(); ++at) {
    bool keep = InFieldMap(map, at) || InCartridgeHeader(at);
    for (const auto& [start, size] : kept) keep = keep || (at >= start && at < start + size);
    if (!keep) bytes[at] = SentinelByte(at);
  }
  WriteFileBytes(path, bytes);
  return map;
}

// The offsets outside `map` where `after` differs from `before`.
inline std::vector<std::uint32_t> ChangesOutsideMap(const std::vector<MappedBytes>& map,
                                                    const std::vector<std::uint8_t>& before,
                                                    const std::vector<std::uint8_t>& after) {
  std::vector<std::uint32_t> outside;
  for (std::uint32_t at = 0; at < before.size() && at < after.size(); ++at) {
    if (before[at] != after[at] && !InFieldMap(map, at)) outside.push_back(at);
  }
  if (before.size() != after.size()) outside.push_back(static_cast<std::uint32_t>(before.size()));
  return outside;
}

// The widest value of every field of record `index`: the longest text the field holds,
// the largest number, every address bit, the last entry of a choice, every check box
// set. The enemy's actions take an item argument (the last item) and the final action an
// enemy argument (the last enemy), so the argument bytes are written too.
inline FieldAssignments WidestAssignments(CsvTable table, int index) {
  FieldAssignments assignments;
  for (const FieldSpec& spec : RecordFieldSpecs(table, index)) {
    const std::string key(spec.key);
    std::string value;
    switch (spec.kind) {
      case FieldKind::Text:
        value = std::string(static_cast<std::size_t>(spec.max), 'W');
        break;
      case FieldKind::Address:
        value = "$FFFFFFFF";
        break;
      case FieldKind::Argument:
        value = key == "finalArgument" ? "229" : "253";
        break;
      default:
        value = std::to_string(spec.max);
    }
    if (key.rfind("action", 0) == 0 && key != "actionOrder") value = "140";
    if (key == "finalAction") value = "62";
    assignments.emplace_back(key, value);
  }
  return assignments;
}

}  // namespace tobrel::testing
