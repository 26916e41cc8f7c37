#pragma once

#include <string>

#include "core/files/output_file.h"
#include "core/patch/ebp_format.h"

namespace tobrel {

// Writes an EBP patch that turns the image at `uneditedPath` into the one at
// `editedPath`, both taken without their copier headers (either or both may have one),
// to `target` through the output guard: the IPS records make-ips would write, "EOF",
// then the JSON object of `metadata`. Empty on success, otherwise what went wrong.
std::string WriteEbpPatch(const std::string& editedPath, const std::string& uneditedPath, const OutputTarget& target,
                          const OutputGuard& guard, const EbpMetadata& metadata);

}  // namespace tobrel
