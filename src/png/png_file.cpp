/*
 * Turns pictures into PNG bytes and back through libpng, in memory, and puts file reading and
 * writing around that. EncodePng() lays the pixels out as 8-bit rows for EncodeRows(), and
 * WritePngFile() and WritePngFiles() store the result behind the output guard. ReadPngFile() loads
 * a file for DecodePng(), which has DecodeRows() fetch indexes or RGBA bytes and then builds the
 * picture from them. libpng reports errors by longjmp, so the two Rows functions work on buffers
 * their callers own, which are still destroyed normally after a failure.
 */
#include "png/png_file.h"

#include "png/png_library.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"

namespace tobrel {
namespace {

// Only called once CanWritePng or CanReadPng has said the library is there.
const PngLibrary& Png() { return *Libpng(); }

// A PNG file larger than this is no picture of ours.
constexpr std::size_t kMaxPngFileSize = std::size_t{64} << 20;

// ---- Writing

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  // The I/O pointer is the vector EncodeRows() gave to set_write_fn.
  auto* buffer = static_cast<std::vector<std::uint8_t>*>(Png().get_io_ptr(png));
  buffer->insert(buffer->end(), data, data + length);
}

// Memory needs no flushing, but a null flush function would make libpng fall back on its own,
// which takes the I/O pointer for a FILE*.
void NoFlush(png_structp) {}

// What EncodeRows writes besides the rows.
struct PngLayout {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  const png_color* palette = nullptr;
  int paletteSize = 0;
  const png_byte* alpha = nullptr;  // tRNS entries of a palette picture
  // 0 leaves the tRNS chunk out, which makes the whole palette opaque.
  int alphaCount = 0;
};

// Kept free of objects with destructors: libpng's errors leave through longjmp.
bool EncodeRows(std::vector<std::uint8_t>* buffer, const PngLayout* layout, png_bytep* rows) {
  png_structp png = Png().create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = Png().create_info_struct(png);
  // A missing info struct skips setjmp and shares its clean-up. Otherwise setjmp first returns 0,
  // and a libpng error in the calls below comes back here with a nonzero value, so the
  // half-written picture ends as false.
  if (info == nullptr || setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    Png().destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  Png().set_write_fn(png, buffer, AppendToBuffer, NoFlush);
  // The depth is 8 for palettes of any size, matching the one byte per index in the rows. The
  // header comes first because libpng checks the palette against its colour type and depth.
  Png().set_IHDR(png, info, static_cast<png_uint_32>(layout->width),
               static_cast<png_uint_32>(layout->height), 8, layout->colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout->colourType == PNG_COLOR_TYPE_PALETTE) {
    Png().set_PLTE(png, info, layout->palette, layout->paletteSize);
    if (layout->alphaCount > 0) {
      Png().set_tRNS(png, info, layout->alpha, layout->alphaCount, nullptr);
    }
  }
  Png().write_info(png, info);
  Png().write_image(png, rows);
  Png().write_end(png, nullptr);
  Png().destroy_write_struct(&png, &info);
  return true;
}

// ---- Reading

struct MemoryInput {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  // Bytes already handed out; it does not pass `size`, which keeps the subtraction in
  // ReadFromMemory() from wrapping.
  std::size_t at = 0;
};

// Where libpng's error message goes before it leaves through longjmp.
struct ReadFailure {
  // A fixed array, so keeping a message allocates nothing; a longer message is cut to 159
  // characters and its terminator.
  char text[160] = {};
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(Png().get_io_ptr(png));
  // error() does not return, so a short input never reaches the copy: with 100 bytes, `at` 90 and
  // 20 wanted, 10 < 20 ends the decoding.
  if (input->size - input->at < length) Png().error(png, "the file ends too soon");
  std::memcpy(out, input->data + input->at, length);
  input->at += length;
}

void KeepError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<ReadFailure*>(Png().get_error_ptr(png));
  std::snprintf(failure->text, sizeof failure->text, "%s", message);
  // An error handler must not return to libpng; this jumps to the setjmp in DecodeRows(), which
  // frees the structs.
  Png().longjmp(png, 1);
}

// A warning does not stop the decoding, so it is dropped and leaves ReadFailure empty for a real
// error.
void IgnoreWarning(png_structp, png_const_charp) {}

// What DecodeRows leaves for the caller to turn into a PictureFile.
struct DecodedRows {
  std::size_t maxPixels = 0;
  // Still false after DecodeRows() returns true when the picture has more than maxPixels pixels:
  // then its size is known and nothing else.
  bool pixelsRead = false;
  std::vector<std::uint8_t> samples;  // indexes, or RGBA
  // Pointers into `samples`, which must keep its size once they are set.
  std::vector<png_bytep> rows;
};

// Kept free of objects with destructors: libpng's errors leave through longjmp. The
// palette and the size go straight into `picture`.
bool DecodeRows(MemoryInput* input, ReadFailure* failure, PictureFile* picture,
                DecodedRows* decoded) {
  png_structp png =
      Png().create_read_struct(PNG_LIBPNG_VER_STRING, failure, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = Png().create_info_struct(png);
  if (info == nullptr) {
    Png().destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    Png().destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  Png().set_read_fn(png, input, ReadFromMemory);
  Png().read_info(png, info);
  picture->width = static_cast<int>(Png().get_image_width(png, info));
  picture->height = static_cast<int>(Png().get_image_height(png, info));
  const int colourType = Png().get_color_type(png, info);
  // Checked before the buffers are sized from the header, so a small file claiming a huge picture
  // costs no such memory. It returns true because the file is not damaged, just over the limit.
  if (picture->PixelCount() > decoded->maxPixels) {
    Png().destroy_read_struct(&png, &info, nullptr);
    return true;
  }

  // Lets read_image merge the passes of an interlaced file into whole rows; like the other
  // transformations it must be asked for before read_update_info.
  Png().set_interlace_handling(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    picture->indexed = true;
    // Spreads indexes of 1, 2 or 4 bits to a byte each: the 4-bit pair 0x3A becomes 3 and 10.
    Png().set_packing(png);
    png_colorp palette = nullptr;
    int count = 0;
    if (Png().get_PLTE(png, info, &palette, &count) != 0) {
      for (int i = 0; i < count; ++i) {
        // Packed as 0x00RRGGBB: red 16, green 32, blue 48 gives 0x102030. Alpha is kept apart in
        // paletteAlpha.
        picture->paletteColours.push_back((std::uint32_t{palette[i].red} << 16) |
                                          (std::uint32_t{palette[i].green} << 8) | palette[i].blue);
      }
    }
    // tRNS may list fewer entries than the palette has; those it leaves out stay opaque. Entries
    // past the palette are ignored below.
    picture->paletteAlpha.assign(static_cast<std::size_t>(count), 255);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (Png().get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
      for (int i = 0; i < alphaCount && i < count; ++i) {
        picture->paletteAlpha[static_cast<std::size_t>(i)] = alpha[i];
      }
    }
  } else {
    // Together these bring grey, RGB and 16-bit pictures to four bytes per pixel, R, G, B, A, as
    // DecodePng() expects. Expanding turns a tRNS colour into real alpha, and the filler adds 255
    // just where there is no alpha: a white 1-bit grey pixel becomes 255, 255, 255, 255.
    Png().set_expand(png);
    Png().set_scale_16(png);
    Png().set_gray_to_rgb(png);
    Png().set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  Png().read_update_info(png, info);
  // Asked after read_update_info, so it counts the transformed row: one byte per pixel with a
  // palette, else four.
  const std::size_t rowBytes = Png().get_rowbytes(png, info);
  decoded->samples.resize(rowBytes * static_cast<std::size_t>(picture->height));
  decoded->rows.resize(static_cast<std::size_t>(picture->height));
  for (std::size_t y = 0; y < decoded->rows.size(); ++y) {
    decoded->rows[y] = decoded->samples.data() + y * rowBytes;
  }
  Png().read_image(png, decoded->rows.data());
  // The rest of the file too: one cut short after its pixels is no whole PNG either.
  Png().read_end(png, nullptr);
  Png().destroy_read_struct(&png, &info, nullptr);
  decoded->pixelsRead = true;
  return true;
}

}  // namespace

bool CanWritePng() { return Libpng() != nullptr; }
bool CanReadPng() { return Libpng() != nullptr; }

// Returns an empty vector for a picture it can't encode, which the callers take as failure. An
// indexed picture keeps its indexes and palette; another one is written as RGB or RGBA.
std::vector<std::uint8_t> EncodePng(const PictureFile& picture) {
  if (!CanWritePng()) return {};
  if (picture.width <= 0 || picture.height <= 0 || !picture.HasPixels()) return {};
  const std::size_t width = static_cast<std::size_t>(picture.width);
  PngLayout layout;
  layout.width = picture.width;
  layout.height = picture.height;
  std::vector<png_byte> samples;
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  std::size_t channels = 1;
  if (picture.indexed) {
    // A PNG palette holds 1 to 256 colours, as an 8-bit index can reach no more.
    if (picture.paletteColours.empty() || picture.paletteColours.size() > 256) return {};
    for (std::uint32_t colour : picture.paletteColours) {
      palette.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                         static_cast<png_byte>(colour)});
    }
    // tRNS lists entries up to the last one that is not opaque.
    alpha.assign(picture.paletteAlpha.begin(), picture.paletteAlpha.end());
    while (!alpha.empty() && alpha.back() == 255) alpha.pop_back();
    // An index without a colour would make an invalid PNG: with 16 colours, 15 passes and 16
    // refuses the picture.
    for (std::uint8_t index : picture.indexes) {
      if (index >= palette.size()) return {};
    }
    samples.assign(picture.indexes.begin(), picture.indexes.end());
    layout.colourType = PNG_COLOR_TYPE_PALETTE;
    // The layout only borrows these buffers, so both vectors must stay unchanged until
    // EncodeRows() returns.
    layout.palette = palette.data();
    layout.paletteSize = static_cast<int>(palette.size());
    layout.alpha = alpha.data();
    layout.alphaCount = static_cast<int>(alpha.size());
  } else {
    bool opaque = true;
    // A single pixel with alpha below 255 makes the whole picture RGBA; otherwise the alpha byte
    // is dropped, 300 bytes of samples instead of 400 for 10 x 10 pixels.
    for (std::uint32_t argb : picture.argb) opaque = opaque && (argb >> 24) == 255;
    channels = opaque ? 3 : 4;
    layout.colourType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    samples.reserve(picture.PixelCount() * channels);
    for (std::uint32_t argb : picture.argb) {
      // PNG wants R, G, B, A in this order: 0x80102030 goes out as 0x10, 0x20, 0x30, 0x80.
      samples.push_back(static_cast<png_byte>(argb >> 16));
      samples.push_back(static_cast<png_byte>(argb >> 8));
      samples.push_back(static_cast<png_byte>(argb));
      if (!opaque) samples.push_back(static_cast<png_byte>(argb >> 24));
    }
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  // Rows lie end to end without padding: at width 64 with 3 channels, row 2 starts at byte 384.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = samples.data() + y * width * channels;
  std::vector<std::uint8_t> buffer;
  // After an error the buffer may hold the start of a file, so it is not returned.
  if (!EncodeRows(&buffer, &layout, rows.data())) return {};
  return buffer;
}

// Returns an empty string on success, else the message to show. The picture is encoded before the
// target is opened, so one that can't be encoded leaves the target alone.
std::string WritePngFile(const OutputTarget& target, const PictureFile& picture, const OutputGuard& guard) {
  if (!CanWritePng()) return std::string(kNoPngWriter);
  std::vector<std::uint8_t> png = EncodePng(picture);
  if (png.empty()) return "the picture could not be encoded as PNG";
  OutputFile file;
  // A refusal by the guard is shown in its own words; other failures get the path in front.
  if (!file.Open(target, guard)) return file.Refused() ? file.Reason() : ShownPath(target.Path()) + ": " + file.Reason();
  file.Write(png.data(), png.size());
  if (!file.Commit()) return ShownPath(target.Path()) + ": " + file.Reason();
  return {};
}

// Files are checked, encoded and added one by one, and CommitAll() comes after the last: if the
// third of five fails, the function returns before anything is committed.
std::string WritePngFiles(const std::vector<PngFileToWrite>& files, const OutputGuard& guard) {
  if (!CanWritePng()) return std::string(kNoPngWriter);
  // The batch of the output guard: each file checked as OutputFile checks one.
  ReplacingFileBatch batch;
  for (const PngFileToWrite& file : files) {
    const OutputRefusal refusal = CheckOutputTarget(file.path, guard);
    if (refusal != OutputRefusal::None) return OutputRefusalText(refusal, file.path);
    std::vector<std::uint8_t> png = EncodePng(file.picture);
    if (png.empty()) return ShownPath(file.path) + ": the picture could not be encoded as PNG";
    if (!batch.Add(file.path, png.data(), png.size())) {
      return ShownPath(file.path) + ": " + batch.Reason();
    }
  }
  if (!batch.CommitAll()) return batch.Reason();
  return {};
}

PngReading DecodePng(std::span<const std::uint8_t> bytes, std::string_view shownName,
                     std::size_t maxPixels) {
  PngReading reading;
  if (!CanReadPng()) {
    reading.status = PngReadStatus::NoReader;
    reading.error = kNoPngReader;
    return reading;
  }
  const std::string name(shownName);
  // The length is tested first because sig_cmp reads 8 bytes. They are not consumed: the input
  // below starts at 0, since libpng reads the signature itself.
  if (bytes.size() < 8 || Png().sig_cmp(bytes.data(), 0, 8) != 0) {
    reading.error = name + " is not a PNG picture";
    return reading;
  }
  MemoryInput input{bytes.data(), bytes.size(), 0};
  ReadFailure failure;
  DecodedRows decoded;
  decoded.maxPixels = maxPixels;
  PictureFile& picture = reading.picture;
  if (!DecodeRows(&input, &failure, &picture, &decoded)) {
    // An error may come after the size or the palette was filled in; clearing them keeps a partial
    // picture from the caller.
    reading.picture = {};
    reading.error = name + " is a damaged or incomplete PNG picture (" +
                    (failure.text[0] != '\0' ? failure.text : "libpng could not start") + ")";
    return reading;
  }
  reading.status = PngReadStatus::Read;
  // A picture over the limit counts as read but has no pixels: with maxPixels 1000, a 100 x 20
  // picture returns just its size.
  if (!decoded.pixelsRead) return reading;
  if (picture.indexed) {
    // set_packing left one byte per pixel, so the buffer is the index list as it stands.
    picture.indexes = std::move(decoded.samples);
  } else {
    const std::vector<std::uint8_t>& rgba = decoded.samples;
    picture.argb.resize(picture.PixelCount());
    for (std::size_t i = 0; i < picture.argb.size(); ++i) {
      // Moves alpha from the last byte to the top one: 0x10, 0x20, 0x30, 0x80 becomes 0x80102030.
      picture.argb[i] = (std::uint32_t{rgba[4 * i + 3]} << 24) |
                        (std::uint32_t{rgba[4 * i]} << 16) | (std::uint32_t{rgba[4 * i + 1]} << 8) |
                        rgba[4 * i + 2];
    }
  }
  return reading;
}

PngReading ReadPngFile(const std::string& path, std::string_view shownName, std::size_t maxPixels) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  // The file is read before DecodePng() asks for the library, so an unreadable file is reported as
  // such even where libpng is absent.
  if (!ReadWholeFile(path, kMaxPngFileSize, bytes, reason)) {
    PngReading reading;
    reading.status = PngReadStatus::Unreadable;
    reading.error = std::string(shownName) + ": " + reason;
    return reading;
  }
  return DecodePng(bytes, shownName, maxPixels);
}

}  // namespace tobrel
