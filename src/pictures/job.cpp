// SPDX-License-Identifier: MIT
#include "pictures/job.h"

#include "base/file_io.h"
#include "pictures/decode.h"

#include <string_view>

namespace pictures {

namespace {

const char* ScaleName(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::Fit:
        return "fit";
    case ScaleMode::Fill:
        return "fill";
    case ScaleMode::Stretch:
        return "stretch";
    // Leaves the switch for the return after it, which also serves a value outside the
    // enumeration.
    case ScaleMode::None:
        break;
    }
    return "none";
}

const char* DitherName(DitherMethod method) {
    switch (method) {
    case DitherMethod::FloydSteinberg:
        return "Floyd-Steinberg";
    case DitherMethod::Atkinson:
        return "Atkinson";
    case DitherMethod::Bayer4:
        return "Bayer 4 x 4";
    case DitherMethod::Bayer8:
        break;
    }
    return "Bayer 8 x 8";
}

} // namespace

// Settings are applied to a copy made by the compositing, so the decoded picture itself is left as
// it was.
image::TBitmap OneBit(const Picture& picture, const PictureSettings& settings) {
    image::TBitmap bitmap = ComposeOver(picture, settings.background);
    if (settings.size) {
        bitmap = Scale(bitmap, settings.size->width, settings.size->height, settings.scale, settings.align,
                       ColourOf(settings.background));
    }
    // The turn comes after the scaling, so the size asked for is the size before it: 100 x 50
    // turned by 90 degrees ends 50 x 100.
    Rotate(bitmap, settings.rotation);
    if (settings.flip) {
        Flip(bitmap, *settings.flip);
    }
    const GreyLevels grey = Grey(bitmap);
    image::TBitmap oneBit;
    // A dither wins over the threshold, whose settings are then not looked at.
    if (settings.dither) {
        oneBit = Dither(grey, *settings.dither);
    } else {
        // The automatic level is worked out from this picture's own greys, so the frames of one
        // animation may be cut at different levels.
        oneBit =
            Threshold(grey, settings.threshold.automatic ? OtsuThreshold(grey) : settings.threshold.level);
    }
    // Comes before the trim, so that the trim goes by the ink of the inverted picture.
    if (settings.invert) {
        Invert(oneBit);
    }
    return settings.trim ? Trim(oneBit) : oneBit;
}

// Has to follow the order and conditions of OneBit: a step changed there needs its line changed
// here.
std::vector<std::string> StepLines(const PictureSettings& settings) {
    std::vector<std::string> lines;
    lines.push_back(std::string("over a ") + (settings.background == Background::White ? "white" : "black") +
                    " background");
    if (settings.size) {
        lines.push_back("scaled to " + std::to_string(settings.size->width) + " x " +
                        std::to_string(settings.size->height) + " (" + ScaleName(settings.scale) + ")");
    }
    if (settings.rotation != 0) {
        lines.push_back("turned " + std::to_string(settings.rotation) + " degrees clockwise");
    }
    if (settings.flip) {
        lines.push_back(*settings.flip == FlipAxis::H ? "flipped left to right" : "flipped top to bottom");
    }
    if (settings.dither) {
        lines.push_back(std::string("dithered (") + DitherName(*settings.dither) + ")");
    } else if (settings.threshold.automatic) {
        // No level can be given here, since OneBit finds it for each picture separately.
        lines.push_back("ink below Otsu's threshold");
    } else {
        lines.push_back("ink below grey " + std::to_string(settings.threshold.level));
    }
    if (settings.invert) {
        lines.push_back("inverted");
    }
    if (settings.trim) {
        lines.push_back("trimmed to the ink");
    }
    return lines;
}

std::string PictureName(const std::string& path) {
    std::string_view name = path;
    if (const std::size_t slash = name.find_last_of(base::FolderSeparators());
        slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    // Searched after the folders are gone, so a dot in a folder's name is not taken for an
    // extension. A leading dot is kept as part of the name: ".png" becomes "_png", while
    // "a.tar.gz" becomes "a_tar".
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    std::string made;
    for (const char c : name) {
        // Works byte by byte on plain ASCII ranges, whatever the locale: a letter of two bytes in
        // UTF-8 becomes "__".
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        made += kept ? c : '_';
    }
    // Empty when the path is empty or ends in a separator.
    return made.empty() ? std::string("_") : made;
}

std::vector<glyphs::NamedPicture> MakePictureSet(const std::vector<std::string>& paths,
                                                 const PictureSettings& settings) {
    DecodeOptions options;
    if (settings.size) {
        options.svgWidth = settings.size->width;
        options.svgHeight = settings.size->height;
    }
    std::vector<glyphs::NamedPicture> set;
    for (const std::string& path : paths) {
        const std::vector<Picture> frames = DecodePictureFile(path, options);
        const std::string name = PictureName(path);
        for (std::size_t n = 0; n < frames.size(); ++n) {
            // The number depends on the count of frames: one gives "wi_fi", three give "wi_fi_0"
            // to "wi_fi_2".
            set.push_back(
                {frames.size() == 1 ? name : name + "_" + std::to_string(n), OneBit(frames[n], settings)});
        }
    }
    return set;
}

} // namespace pictures
