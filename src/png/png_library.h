#pragma once

#include <png.h>

// libpng's functions as tobrel_png calls them: through a table filled when a picture is
// first read or written. On Linux the library is opened only then, so a tobrel-cli
// command that touches no picture starts without loading and binding it (and zlib's
// inflate and deflate with it).
namespace tobrel {

#define TOBREL_PNG_FUNCTIONS(X)                                                             \
  X(create_info_struct) X(create_read_struct) X(create_write_struct) X(destroy_read_struct) \
  X(destroy_write_struct) X(error) X(get_PLTE) X(get_color_type) X(get_error_ptr)           \
  X(get_image_height) X(get_image_width) X(get_io_ptr) X(get_rowbytes) X(get_tRNS)          \
  X(longjmp) X(read_end) X(read_image) X(read_info) X(read_update_info) X(set_IHDR)         \
  X(set_PLTE) X(set_expand) X(set_filler) X(set_gray_to_rgb) X(set_interlace_handling)      \
  X(set_longjmp_fn) X(set_packing) X(set_read_fn) X(set_scale_16) X(set_tRNS)               \
  X(set_write_fn) X(sig_cmp) X(write_end) X(write_image) X(write_info)

struct PngLibrary {
#define TOBREL_PNG_POINTER(name) decltype(&::png_##name) name = nullptr;
  TOBREL_PNG_FUNCTIONS(TOBREL_PNG_POINTER)
#undef TOBREL_PNG_POINTER
};

// The library, opened on the first call; null when it can't be (not installed).
const PngLibrary* Libpng();

}  // namespace tobrel
