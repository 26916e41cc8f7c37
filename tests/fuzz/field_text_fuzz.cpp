// Field text: every game byte survives printing and reading back; numbers printed are
// read back as themselves; no text makes a reader misbehave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/field_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tobrel;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string game(text.substr(0, text.find('\0')));
  if (Utf8ToGameText(GameTextToUtf8(game)) != game) std::abort();
  std::string read = ReadTextField(text);
  if (read.size() > kTextFieldLimit) std::abort();
  (void)Utf8ToGameText(text);

  std::uint32_t number = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) number = number << 8 | data[i];
  if (ReadBoundedNumber(ShowUnsigned(number), 0xFFFFFFFFu) != number) std::abort();
  if (ReadAddress(ShowHex(number)) != number) std::abort();
  auto signedNumber = static_cast<std::int32_t>(number);
  if (ReadBoundedSigned(ShowSigned(signedNumber), 0x7FFFFFFF) != signedNumber) std::abort();
  (void)ReadBoundedNumber(text, 0xFFFF);
  (void)ReadBoundedSigned(text, 127);
  (void)ReadAddress(text);
  return 0;
}
