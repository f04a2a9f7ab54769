// SPDX-License-Identifier: MIT
// SVG through librsvg, drawn with cairo at the size asked for, so that an icon drawn small stays crisp
// rather than being scaled down from a larger picture. The SVG is read with no base location, so it
// cannot pull in other files; librsvg's own limits on the document (element count, entity expansion)
// stay on. Failures come back as GError values, which become the failure's reason.

#include "base/failure.h"
#include "pictures/decoders.h"

#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>
#include <memory>
#include <string>

namespace pictures::detail {

namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoRelease {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// Takes a GError's message and frees it.
[[noreturn]] void ThrowGError(GError* error, const char* otherwise) {
    const std::string reason = error != nullptr ? error->message : otherwise;
    if (error != nullptr) {
        g_error_free(error);
    }
    ThrowCorrupt(reason);
}

// The SVG's own size in pixels: its width and height, or its view box where those are relative.
void OwnSize(RsvgHandle* handle, double& width, double& height) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) != 0) {
        return;
    }
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH, &hasViewBox,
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
        rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error));
    if (!handle) {
        ThrowGError(error, "librsvg cannot read the file");
    }
    rsvg_handle_set_dpi(handle.get(), 96);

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

    const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        ThrowCorrupt(std::string("cairo cannot make the picture: ") +
                     cairo_status_to_string(cairo_surface_status(surface.get())));
    }
    {
        const std::unique_ptr<cairo_t, CairoRelease> cairo(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        if (rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error) == 0) {
            ThrowGError(error, "librsvg cannot draw the file");
        }
    }
    cairo_surface_flush(surface.get());

    // Cairo's pixels are native 32-bit words 0xAARRGGBB with premultiplied colour.
    Picture picture = BlankPicture(static_cast<int>(width), static_cast<int>(height));
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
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
