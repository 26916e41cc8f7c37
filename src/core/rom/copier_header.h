#pragma once

#include <string>

namespace tobrel {

enum class CopierHeaderChange { Remove, Add };

// Writes the image at `source` to `target` without its 512-byte copier header, or
// with a header of 512 zero bytes ahead of the cartridge data. The source is never
// changed; the target is written whole (through a temporary file) or not at all.
// Refuses an image that already is in the asked form, an image that is not an
// EarthBound or Mother 2 one (whether it has a header can't be told), and a target
// that names the source. Returns an empty text on success, otherwise what went wrong.
std::string ChangeCopierHeader(const std::string& source, const std::string& target,
                               CopierHeaderChange change);

}  // namespace tobrel
