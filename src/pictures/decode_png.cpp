// SPDX-License-Identifier: MIT
// PNG through libpng: every colour type and bit depth turned into 8-bit RGBA (palettes and tRNS
// expanded, grey widened, 16 bits scaled to 8), interlaced files through libpng's passes.
//
// libpng reports failures by longjmp. Each libpng call that may fail runs in a small function below
// that owns only plain data and calls setjmp itself, so the jump lands in a frame with nothing to
// destroy and skips only libpng's frames and the callbacks (which hold plain data too). The C++ objects
// (the handle's owner, the pixels, the row pointers) live in DecodePng, which the jump never crosses;
// it turns a failed step into a base::Failure. The error callback keeps libpng's text instead of
// printing it, and warnings are dropped, so libpng writes nothing to standard error.

#include "base/failure.h"
#include "pictures/decoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace pictures::detail {

namespace {

static_assert(sizeof(Rgba) == 4, "a picture's pixels are read as rows of RGBA bytes");

// What the callbacks share with DecodePng: plain data only.
struct PngInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    bool endedEarly;
    char message[200];
};

void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->offset) {
        input->endedEarly = true;
        png_error(png, "the file ends early");
    }
    std::memcpy(out, input->data + input->offset, count);
    input->offset += count;
}

void KeepError(png_structp png, png_const_charp message) {
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->message, sizeof input->message, "%s", message);
    png_longjmp(png, 1);
}

void DropWarning(png_structp /*png*/, png_const_charp /*message*/) {
}

// The steps that may jump; each says whether it ran to its end.
bool ReadHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    return true;
}

bool AskForRgba(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER); // only where the file has no alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

// Owns libpng's handles.
class PngReader {
public:
    explicit PngReader(PngInput& input)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, KeepError, DropWarning)) {
        if (m_png != nullptr) {
            m_info = png_create_info_struct(m_png);
            png_set_read_fn(m_png, &input, ReadBytes);
        }
        if (m_png == nullptr || m_info == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info = nullptr;
};

[[noreturn]] void ThrowFailed(const PngInput& input) {
    if (input.endedEarly) {
        ThrowEndsEarly();
    }
    ThrowCorrupt(input.message);
}

} // namespace

Picture DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    PngInput input{bytes.data(), bytes.size(), 0, false, {}};
    const PngReader reader(input);
    if (!ReadHeader(reader.Png(), reader.Info())) {
        ThrowFailed(input);
    }
    const png_uint_32 width = png_get_image_width(reader.Png(), reader.Info());
    const png_uint_32 height = png_get_image_height(reader.Png(), reader.Info());
    CheckSize(width, height, limits);
    if (!AskForRgba(reader.Png(), reader.Info())) {
        ThrowFailed(input);
    }
    if (png_get_rowbytes(reader.Png(), reader.Info()) != 4 * static_cast<std::size_t>(width)) {
        ThrowCorrupt("libpng gives no RGBA rows for this file");
    }
    Picture picture = BlankPicture(static_cast<int>(width), static_cast<int>(height));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(&picture.At(0, static_cast<int>(y)));
    }
    if (!ReadRows(reader.Png(), rows.data())) {
        ThrowFailed(input);
    }
    return picture;
}

} // namespace pictures::detail
