/*
 * Reads and writes tables by their description alone. ReadDescribedTable stores a file offset in
 * each record and WriteDescribedField relies on it, so a record must be read from an image before
 * it is written there. A field's place in the description is also its index in `values`.
 */
#include "core/stores/store_table.h"

#include "core/rom/field_io.h"

namespace tobrel {

void ReadDescribedTable(RomImage& image, const TableDescription& description, DescribedTable& table) {
  RomStream& rom = image.stream;
  const std::uint32_t start = FileOffset(image, description.offset);
  rom.Seek(start);
  rom.Flush();
  table.assign(static_cast<std::size_t>(description.count), DescribedRecord{});
  for (int i = 0; i < description.count; ++i) {
    DescribedRecord& record = table[static_cast<std::size_t>(i)];
    // With 7-byte entries, record 5 starts 35 bytes after the first, and its field at offset 2
    // lies at 37.
    record.fileOffset = start + description.entrySize * static_cast<std::uint32_t>(i);
    record.values.clear();
    for (const TableField& field : description.fields) {
      record.values.push_back(ReadField(rom, record.fileOffset + field.offset, static_cast<int>(field.width)));
    }
  }
}

void WriteDescribedField(DescribedRecord& record, RomStream& rom, const TableDescription& description,
                         std::size_t field, std::uint32_t value) {
  const TableField& spec = description.fields[field];
  // Keeps what WriteField returns instead of `value`, which may be wider than the field.
  record.values[field] = WriteField(rom, record.fileOffset + spec.offset, value, static_cast<int>(spec.width));
}

int DescribedFieldOf(const TableDescription& description, std::string_view key) {
  for (std::size_t k = 0; k < description.fields.size(); ++k) {
    if (description.fields[k].key == key) return static_cast<int>(k);
  }
  return -1;
}

std::string DescribedRecordName(const TableDescription& description, int index) {
  return std::string(description.recordTitle) + " " + std::to_string(index);
}

}  // namespace tobrel
