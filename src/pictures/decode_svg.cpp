// SPDX-License-Identifier: MIT
// SVG through librsvg, drawn with cairo at the size asked for, so that an icon drawn small stays crisp
// rather than being scaled down from a larger picture. The SVG is read with no base location, so it
// cannot pull in other files; librsvg's own limits on the document (element count, entity expansion)
// stay on. Failures come back as GError values, which become the failure's reason.

#include "base/failure.h"
#include "pictures/decoders.h"

#include <cairo.h>
#include <cmath>
#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <memory>
#include <string>

namespace pictures::detail {

namespace {

// librsvg, with cairo and GLib, is loaded when the first SVG is read, not when the program starts: the
// forty libraries it brings would cost every run of the command line about 20 ms. The library is a
// fixed name, found as the system finds libraries; what it cannot give fails the file's reading.
struct SvgLibrary {
#define DIGITSTRIP_SVG_FUNCTIONS(X)                                                                          \
    X(rsvg_handle_new_from_data)                                                                             \
    X(rsvg_handle_set_dpi)                                                                                   \
    X(rsvg_handle_get_intrinsic_size_in_pixels)                                                              \
    X(rsvg_handle_get_intrinsic_dimensions)                                                                  \
    X(rsvg_handle_render_document)                                                                           \
    X(g_object_unref)                                                                                        \
    X(g_error_free)                                                                                          \
    X(cairo_image_surface_create)                                                                            \
    X(cairo_surface_status)                                                                                  \
    X(cairo_status_to_string)                                                                                \
    X(cairo_create)                                                                                          \
    X(cairo_destroy)                                                                                         \
    X(cairo_surface_destroy)                                                                                 \
    X(cairo_surface_flush)                                                                                   \
    X(cairo_image_surface_get_data)                                                                          \
    X(cairo_image_surface_get_stride)
// NOLINTNEXTLINE(bugprone-macro-parentheses): a member's name cannot stand in parentheses
#define DIGITSTRIP_SVG_POINTER(name) decltype(&::name) name = nullptr;
    DIGITSTRIP_SVG_FUNCTIONS(DIGITSTRIP_SVG_POINTER)
#undef DIGITSTRIP_SVG_POINTER
    std::string missing; // why it could not be loaded; empty once loaded
};

SvgLibrary LoadSvgLibrary() {
    SvgLibrary library;
    void* handle = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        library.missing = std::string("reading SVG files needs librsvg (librsvg2-2): ") + (why ? why : "");
        return library;
    }
    // Looked up in librsvg and the libraries it brings (cairo, GLib); kept for the rest of the run.
#define DIGITSTRIP_SVG_LOOK_UP(name)                                                                         \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    if (library.name == nullptr) {                                                                           \
        library.missing = "librsvg lacks " #name;                                                            \
    }
    DIGITSTRIP_SVG_FUNCTIONS(DIGITSTRIP_SVG_LOOK_UP)
#undef DIGITSTRIP_SVG_LOOK_UP
#undef DIGITSTRIP_SVG_FUNCTIONS
    return library;
}

const SvgLibrary& Svg() {
    static const SvgLibrary library = LoadSvgLibrary();
    if (!library.missing.empty()) {
        ThrowCorrupt(library.missing);
    }
    return library;
}

struct GObjectRelease {
    void operator()(gpointer object) const { Svg().g_object_unref(object); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { Svg().cairo_surface_destroy(surface); }
};
struct CairoRelease {
    void operator()(cairo_t* cairo) const { Svg().cairo_destroy(cairo); }
};

// Takes a GError's message and frees it.
[[noreturn]] void ThrowGError(GError* error, const char* otherwise) {
    const std::string reason = error != nullptr ? error->message : otherwise;
    if (error != nullptr) {
        Svg().g_error_free(error);
    }
    ThrowCorrupt(reason);
}

// The SVG's own size in pixels: its width and height, or its view box where those are relative.
void OwnSize(RsvgHandle* handle, double& width, double& height) {
    if (Svg().rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) != 0) {
        return;
    }
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    Svg().rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH, &hasViewBox,
                                               &viewBox);
    width = hasViewBox != 0 ? viewBox.width : 0;
    height = hasViewBox != 0 ? viewBox.height : 0;
}

// A size in whole pixels, at least one, refused where it is no finite size or beyond any limit.
std::int64_t Pixels(double size) {
    if (!(size > 0 && size < 1e9)) {
        ThrowCorrupt("the SVG gives no usable size");
    }
    return std::max<std::int64_t>(1, std::llround(size));
}

} // namespace

Picture DecodeSvg(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, GObjectRelease> handle(
        Svg().rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error));
    if (!handle) {
        ThrowGError(error, "librsvg cannot read the file");
    }
    Svg().rsvg_handle_set_dpi(handle.get(), 96);

    std::int64_t width = options.svgWidth;
    std::int64_t height = options.svgHeight;
    if (width <= 0 || height <= 0) {
        double ownWidth = 0;
        double ownHeight = 0;
        OwnSize(handle.get(), ownWidth, ownHeight);
        if (width <= 0 && height <= 0) {
            width = Pixels(ownWidth);
            height = Pixels(ownHeight);
        } else if (width <= 0) {
            width = Pixels(static_cast<double>(height) * ownWidth / static_cast<double>(Pixels(ownHeight)));
        } else {
            height = Pixels(static_cast<double>(width) * ownHeight / static_cast<double>(Pixels(ownWidth)));
        }
    }
    CheckSize(width, height, options.limits);

    const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(Svg().cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (Svg().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        ThrowCorrupt(std::string("cairo cannot make the picture: ") +
                     Svg().cairo_status_to_string(Svg().cairo_surface_status(surface.get())));
    }
    {
        const std::unique_ptr<cairo_t, CairoRelease> cairo(Svg().cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        if (Svg().rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error) == 0) {
            ThrowGError(error, "librsvg cannot draw the file");
        }
    }
    Svg().cairo_surface_flush(surface.get());

    // Cairo's pixels are native 32-bit words 0xAARRGGBB with premultiplied colour.
    Picture picture = BlankPicture(static_cast<int>(width), static_cast<int>(height));
    const unsigned char* data = Svg().cairo_image_surface_get_data(surface.get());
    const int stride = Svg().cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t word = row[x];
            const unsigned a = word >> 24;
            if (a == 0) {
                continue; // stays transparent black
            }
            const auto straight = [a](unsigned premultiplied) {
                return static_cast<std::uint8_t>(std::min(255u, (premultiplied * 255 + a / 2) / a));
            };
            picture.At(x, y) = Rgba{straight((word >> 16) & 0xFF), straight((word >> 8) & 0xFF),
                                    straight(word & 0xFF), static_cast<std::uint8_t>(a)};
        }
    }
    return picture;
}

} // namespace pictures::detail
