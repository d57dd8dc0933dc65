// Framebuffers to and from PNG files (8-bit RGB), with libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Lets File close itself on every early return; fclose is skipped for a null FILE.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A damaged file is an ordinary failure for the caller, not something to print.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are ignored; only errors, through QuietError, end a read or write.
void QuietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor may live between setjmp and the
// calls that can fail, so the rows are prepared before and the work is done in plain loops.
bool WriteRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns non-zero when QuietError jumps back here; the structs are freed and the write
    // reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Every row is 8 bits per channel RGB, 3 bytes per pixel, matching the rows WritePng prepares.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadRows(std::FILE* file, std::vector<std::uint8_t>& data, int& width, int& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Declared before setjmp and starting as nullptr, so the error path can free rows whether or
    // not they were allocated.
    png_bytep* rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    // Images wider or taller than 16384 pixels make libpng raise an error, which ends here as a
    // failed read.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Everything becomes 8-bit RGB.
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    png_read_update_info(png, info);
    // After the transforms each row must be exactly 3 bytes per pixel; any other layout is refused
    // before data is sized.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    data.resize(static_cast<std::size_t>(w) * h * 3);
    rows = new png_bytep[h];
    // Each row pointer addresses its slice of data, so libpng decodes straight into the vector.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = data.data() + static_cast<std::size_t>(y) * w * 3;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool WritePng(const Framebuffer& fb, const std::string& path) {
    // A framebuffer whose pixel count does not match width x height is refused before any file is
    // created.
    if (fb.width <= 0 || fb.height <= 0 ||
        fb.pixels.size() != static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height))
        return false;
    std::vector<std::uint8_t> data(fb.pixels.size() * 3);
    for (std::size_t i = 0; i < fb.pixels.size(); ++i) {
        // Pixels are taken as 0x00RRGGBB: 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
        data[i * 3] = static_cast<std::uint8_t>(fb.pixels[i] >> 16);
        data[i * 3 + 1] = static_cast<std::uint8_t>(fb.pixels[i] >> 8);
        data[i * 3 + 2] = static_cast<std::uint8_t>(fb.pixels[i]);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(fb.height));
    for (int y = 0; y < fb.height; ++y) rows[static_cast<std::size_t>(y)] = data.data() + static_cast<std::size_t>(y) * fb.width * 3;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    bool ok = WriteRows(file.get(), fb.width, fb.height, rows);
    // A write error that only surfaces when flushing or closing still makes the result false.
    ok = std::fflush(file.get()) == 0 && ok;
    // release() hands the FILE over so the deleter does not close it a second time.
    ok = std::fclose(file.release()) == 0 && ok;
    // A failed write removes the partial file.
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool ReadPng(const std::string& path, Framebuffer& fb) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::vector<std::uint8_t> data;
    int width = 0, height = 0;
    if (!ReadRows(file.get(), data, width, height)) return false;
    // Decoding goes into a temporary, so fb is left untouched when the read fails.
    Framebuffer out;
    out.Resize(width, height, 0);
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = (static_cast<std::uint32_t>(data[i * 3]) << 16) |
                        (static_cast<std::uint32_t>(data[i * 3 + 1]) << 8) | data[i * 3 + 2];
    fb = std::move(out);
    return true;
}
