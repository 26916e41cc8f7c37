#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tobrel {

// The community's EBP patches: an IPS patch ("PATCH", records, "EOF") made for the image
// without copier header, followed by a UTF-8 JSON object that runs to the end of the
// file, with the hack's "patcher", "author", "title" and "description".
struct EbpMetadata {
  std::string patcher = "EBPatcher";
  std::string author;
  std::string title;
  std::string description;
};

// Said before an EBP patch is applied to anything but the clean image.
inline constexpr const char* kNotTheCleanImageText =
    "The ROM is not the clean EarthBound (USA) image this patch is made for; the result may not be what its "
    "author meant.";

// Where the JSON object of an EBP patch starts: just after the "EOF" of well-formed IPS
// records, when the rest begins with "{" (white space before it allowed). Nothing for a
// plain IPS patch, or for anything else.
std::optional<std::size_t> EbpMetadataStart(const std::vector<std::uint8_t>& patch);

// Reads the JSON object; string values of the four keys are kept, other keys and
// values skipped. False with `reason` when it is no JSON object.
bool ParseEbpMetadata(std::string_view json, EbpMetadata& metadata, std::string& reason);

// The JSON object an EBP patch ends with: the four keys in the order "patcher",
// "author", "title", "description", UTF-8 as it is, and a final line feed.
std::string EbpMetadataJson(const EbpMetadata& metadata);

}  // namespace tobrel
