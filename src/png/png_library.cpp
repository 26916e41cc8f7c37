#include "png/png_library.h"

#include <optional>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace tobrel {
namespace {

#define TOBREL_PNG_TEXT(x) #x
#define TOBREL_PNG_NUMBER(x) TOBREL_PNG_TEXT(x)

std::optional<PngLibrary> OpenPngLibrary() {
  PngLibrary library;
#ifdef _WIN32
  // Windows builds link libpng as usual.
#define TOBREL_PNG_LINKED(name) library.name = &::png_##name;
  TOBREL_PNG_FUNCTIONS(TOBREL_PNG_LINKED)
#undef TOBREL_PNG_LINKED
#else
  // The version the program was built against, by the name its package installs.
  void* handle = dlopen("libpng" TOBREL_PNG_NUMBER(PNG_LIBPNG_VER_DLLNUM) ".so." TOBREL_PNG_NUMBER(
                            PNG_LIBPNG_VER_SONUM),
                        RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  bool complete = true;
#define TOBREL_PNG_SYMBOL(name)                                                      \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "png_" #name)); \
  complete = complete && library.name != nullptr;
  TOBREL_PNG_FUNCTIONS(TOBREL_PNG_SYMBOL)
#undef TOBREL_PNG_SYMBOL
  // Left open: the pictures' code may be called again at any time.
  if (!complete) return std::nullopt;
#endif
  return library;
}

}  // namespace

const PngLibrary* Libpng() {
  static const std::optional<PngLibrary> library = OpenPngLibrary();
  return library ? &*library : nullptr;
}

}  // namespace tobrel
