// SPDX-License-Identifier: MIT
#pragma once

// The pictures of a run made one bit: each file read (every frame of an animation), then the steps in
// their one order — alpha over the background, the size, the turn and the flip, grey, threshold or
// dither, invert, trim — each only when asked for.

#include "glyphs/formats/picture_set.h"
#include "image/bitmap.h"
#include "pictures/picture.h"
#include "pictures/steps.h"

#include <optional>
#include <string>
#include <vector>

namespace pictures {

struct PictureSettings {
    Background background = Background::White;
    std::optional<Size> size; // none: each picture at its own size
    ScaleMode scale = ScaleMode::Fit;
    Align align = Align::Centre;
    int rotation = 0; // 0, 90, 180 or 270 degrees clockwise
    std::optional<FlipAxis> flip;
    ThresholdChoice threshold;          // when there is no dither
    std::optional<DitherMethod> dither; // in place of the threshold
    bool invert = false;
    bool trim = false;
};

// One decoded picture made one bit (black ink) as the settings say.
image::TBitmap OneBit(const Picture& picture, const PictureSettings& settings);

// The steps the settings take, a line each, as the files' opening comment tells them.
std::vector<std::string> StepLines(const PictureSettings& settings);

// What stands for a file's pictures in C names and file names: its name without folders and its last
// extension, every character but letters, digits and "_" made "_" ("icons/wi-fi.png" → "wi_fi").
std::string PictureName(const std::string& path);

// Every picture of the files, in their order, each made one bit and named PictureName of its file; the
// frames of an animation with "_0", "_1", … after it. An SVG is drawn at the size asked, if one is.
// Throws base::Failure naming the file for one that cannot be read as a picture.
std::vector<glyphs::NamedPicture> MakePictureSet(const std::vector<std::string>& paths,
                                                 const PictureSettings& settings);

} // namespace pictures
