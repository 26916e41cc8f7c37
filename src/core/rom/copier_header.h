#pragma once

#include <string>

#include "core/files/output_file.h"

namespace tobrel {

enum class CopierHeaderChange { Remove, Add };

// Writes the image at `source` to `target` without its 512-byte copier header, or
// with a header of 512 zero bytes ahead of the cartridge data. The source is never
// changed; the target is written through the output guard (never over the source or
// `guard`'s files), whole or not at all. Refuses an image that already is in the asked
// form and one that is not an EarthBound or Mother 2 image (whether it has a header
// can't be told). Returns an empty text on success, otherwise what went wrong.
std::string ChangeCopierHeader(const std::string& source, const OutputTarget& target, const OutputGuard& guard,
                               CopierHeaderChange change);

}  // namespace tobrel
