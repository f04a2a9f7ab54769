// SPDX-License-Identifier: MIT
// GIF through giflib, read record by record (never giflib's whole-file reader, which allocates every
// frame at the size its descriptor claims): each frame is drawn onto the logical screen as a viewer
// draws it, and the screen after each frame is one picture.
//
// Policies, as viewers show such files:
// - the screen starts transparent, whatever background colour the file names;
// - the screen grows to hold the first frame where it is smaller (some writers leave it 0 × 0); parts
//   of later frames beyond it are clipped;
// - a colour index beyond the frame's colour table is opaque black;
// - the file ending (or holding something unreadable) where the next record would start, after at
//   least one whole frame, ends the animation; ending inside a frame is refused.
// - "restore to previous" after the first frame restores the transparent screen.

#include "base/failure.h"
#include "pictures/decoders.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <optional>
#include <string>

namespace pictures::detail {

namespace {

// More frames than any animation this program turns into bitmaps; each costs a picture's bookkeeping
// even when the screen is one pixel.
constexpr std::size_t kMaxFrames = 65536;

struct GifInput {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    bool endedEarly = false;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::size_t given = std::min(wanted, input->bytes.size() - input->offset);
    if (given < wanted) {
        input->endedEarly = true;
    }
    std::memcpy(out, input->bytes.data() + input->offset, given);
    input->offset += given;
    return static_cast<int>(given);
}

class GifReader {
public:
    explicit GifReader(GifInput& input) {
        int error = 0;
        m_gif = DGifOpen(&input, ReadBytes, &error);
        if (m_gif == nullptr) {
            Throw(input, error);
        }
    }
    ~GifReader() { DGifCloseFile(m_gif, nullptr); }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    GifFileType* Gif() const { return m_gif; }

    [[noreturn]] static void Throw(const GifInput& input, int error) {
        if (input.endedEarly) {
            ThrowEndsEarly();
        }
        if (error == D_GIF_ERR_NOT_ENOUGH_MEM) {
            throw std::bad_alloc();
        }
        const char* text = GifErrorString(error);
        ThrowCorrupt(text != nullptr ? text : "giflib error " + std::to_string(error));
    }
    [[noreturn]] void Throw(const GifInput& input) const { Throw(input, m_gif->Error); }

private:
    GifFileType* m_gif;
};

// The rows of a frame in the order the file stores them: interlaced frames in their four passes.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

void Clear(Picture& screen, int left, int top, int width, int height) {
    for (int y = std::max(top, 0); y < std::min(top + height, screen.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + width, screen.width); ++x) {
            screen.At(x, y) = Rgba{0, 0, 0, 0};
        }
    }
}

// A frame without pixels: its compressed data follows all the same.
void SkipPixelData(const GifReader& reader, const GifInput& input) {
    GifFileType* gif = reader.Gif();
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) {
        reader.Throw(input);
    }
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) {
            reader.Throw(input);
        }
    }
}

// Reads the frame's pixels and draws them onto the screen, clipped to it; the transparent index
// (or NO_TRANSPARENT_COLOR) leaves the screen as it is.
void DrawFrame(const GifReader& reader, const GifInput& input, const GifImageDesc& frame,
               const ColorMapObject& colours, int transparent, Picture& screen) {
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (const int row : StoredRowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(reader.Gif(), line.data(), frame.Width) == GIF_ERROR) {
            reader.Throw(input);
        }
        const int y = frame.Top + row;
        if (y >= screen.height) {
            continue;
        }
        for (int x = 0; x < frame.Width && frame.Left + x < screen.width; ++x) {
            const int index = line[static_cast<std::size_t>(x)];
            if (index == transparent) {
                continue;
            }
            Rgba& pixel = screen.At(frame.Left + x, y);
            if (index < colours.ColorCount) {
                const GifColorType& colour = colours.Colors[index];
                pixel = Rgba{colour.Red, colour.Green, colour.Blue, 255};
            } else {
                pixel = Rgba{0, 0, 0, 255};
            }
        }
    }
}

} // namespace

std::vector<Picture> DecodeGif(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    GifInput input{bytes};
    const GifReader reader(input);
    GifFileType* gif = reader.Gif();

    std::vector<Picture> frames;
    Picture screen;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    std::int64_t spent = 0; // pixels, of the frames so far
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            if (!frames.empty()) {
                break;
            }
            reader.Throw(input);
        }
        if (record == TERMINATE_RECORD_TYPE) {
            break;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                reader.Throw(input);
            }
            // A graphic control block says how the next frame is drawn and disposed of; a malformed one
            // is ignored, as viewers do.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                DGifExtensionToGCB(block[0], block + 1, &control);
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    reader.Throw(input);
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            reader.Throw(input);
        }
        const GifImageDesc& frame = gif->Image;
        if (frames.empty()) {
            const int width = std::max(gif->SWidth, frame.Left + frame.Width);
            const int height = std::max(gif->SHeight, frame.Top + frame.Height);
            CheckSize(width, height, limits);
            screen = BlankPicture(width, height);
        }
        if (frames.size() == kMaxFrames) {
            ThrowCorrupt("the file has more than " + std::to_string(kMaxFrames) + " frames");
        }
        // Each frame costs a picture of the screen's size, or the pixels it decodes where it is larger.
        const std::int64_t cost =
            std::max(std::int64_t{screen.width} * screen.height, std::int64_t{frame.Width} * frame.Height);
        if (cost > limits.maxPixels - spent) {
            ThrowCorrupt("its frames hold more than the " + std::to_string(limits.maxPixels) +
                         " pixels a picture may have");
        }
        spent += cost;

        const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (colours == nullptr) {
            ThrowCorrupt("a frame has no colour table");
        }
        std::optional<Picture> before;
        if (control.DisposalMode == DISPOSE_PREVIOUS) {
            before = screen;
        }
        if (frame.Width == 0 || frame.Height == 0) {
            SkipPixelData(reader, input);
        } else {
            DrawFrame(reader, input, frame, *colours, control.TransparentColor, screen);
        }
        frames.push_back(screen);
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            Clear(screen, frame.Left, frame.Top, frame.Width, frame.Height);
        } else if (before) {
            screen = std::move(*before);
        }
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (frames.empty()) {
        ThrowCorrupt("the file holds no frame");
    }
    return frames;
}

} // namespace pictures::detail
