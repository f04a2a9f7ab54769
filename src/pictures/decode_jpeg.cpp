// SPDX-License-Identifier: MIT
// JPEG through libjpeg-turbo: baseline and progressive, YCbCr and greyscale straight into RGBA rows,
// CMYK and YCCK (as Adobe's programs write them) converted from the library's CMYK.
//
// libjpeg reports failures through its error manager, whose exit here jumps (longjmp) back to the
// setjmp of the small function below that made the failing call; those functions own only plain data,
// so the jump skips nothing with a destructor. The C++ objects (the decompressor's owner, the pixels)
// live in DecodeJpeg, which the jump never crosses. The library's messages are kept as the failure's
// reason or dropped (warnings), never printed.
//
// Policies: the data ending before the picture does is refused, even where the library would fill the
// rest with grey; warnings about damaged entropy data are tolerated, as viewers show such files; a
// progressive file of more than kMaxScans scans is refused, since each scan costs a pass over the
// whole picture.

#include "base/failure.h"
#include "pictures/decoders.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <new>

namespace pictures::detail {

namespace {

constexpr int kMaxScans = 500;

// Everything the callbacks reach, plain data only; the managers come first so that the library's
// pointers to them are pointers to this.
struct JpegState {
    jpeg_error_mgr errors;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    jpeg_decompress_struct decompressor;
    std::jmp_buf jump;
    bool created;
    bool endedEarly;
    char message[JMSG_LENGTH_MAX];
};

JpegState* StateOf(j_common_ptr common) {
    // The error manager is the state's first member.
    return reinterpret_cast<JpegState*>(common->err);
}

[[noreturn]] void JumpOnError(j_common_ptr common) {
    JpegState* state = StateOf(common);
    (*common->err->format_message)(common, state->message);
    std::longjmp(state->jump, 1);
}

void DropMessage(j_common_ptr /*common*/) {
}

void InitSource(j_decompress_ptr /*decompressor*/) {
}

// Called only when the data has run out: the library is given an end-of-image marker, as its own memory
// source does, and the picture is refused afterwards.
boolean FillInput(j_decompress_ptr decompressor) {
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    StateOf(reinterpret_cast<j_common_ptr>(decompressor))->endedEarly = true;
    decompressor->src->next_input_byte = kEndOfImage;
    decompressor->src->bytes_in_buffer = 2;
    return TRUE;
}

void SkipInput(j_decompress_ptr decompressor, long count) {
    jpeg_source_mgr* source = decompressor->src;
    if (count <= 0) {
        return;
    }
    if (static_cast<std::size_t>(count) > source->bytes_in_buffer) {
        FillInput(decompressor);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr /*decompressor*/) {
}

void CountScans(j_common_ptr common) {
    auto* decompressor = reinterpret_cast<j_decompress_ptr>(common);
    if (decompressor->input_scan_number > kMaxScans) {
        JpegState* state = StateOf(common);
        std::snprintf(state->message, sizeof state->message, "the file has more than %d scans", kMaxScans);
        std::longjmp(state->jump, 1);
    }
}

// The steps that may jump; each says whether it ran to its end.
bool Create(JpegState* state, std::span<const std::uint8_t> bytes, long maxMemory) {
    state->decompressor.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = JumpOnError;
    state->errors.output_message = DropMessage;
    if (setjmp(state->jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&state->decompressor);
    state->created = true;
    state->decompressor.mem->max_memory_to_use = maxMemory;
    state->source.next_input_byte = bytes.data();
    state->source.bytes_in_buffer = bytes.size();
    state->source.init_source = InitSource;
    state->source.fill_input_buffer = FillInput;
    state->source.skip_input_data = SkipInput;
    state->source.resync_to_restart = jpeg_resync_to_restart;
    state->source.term_source = TermSource;
    state->decompressor.src = &state->source;
    state->progress.progress_monitor = CountScans;
    state->decompressor.progress = &state->progress;
    return true;
}

bool ReadHeader(JpegState* state) {
    if (setjmp(state->jump) != 0) {
        return false;
    }
    jpeg_read_header(&state->decompressor, TRUE);
    return true;
}

bool Start(JpegState* state, J_COLOR_SPACE out) {
    if (setjmp(state->jump) != 0) {
        return false;
    }
    state->decompressor.out_color_space = out;
    jpeg_start_decompress(&state->decompressor);
    return true;
}

// rows: the picture's rows, stride bytes apart, each taking four bytes a pixel.
bool ReadRows(JpegState* state, std::uint8_t* rows, std::size_t stride) {
    if (setjmp(state->jump) != 0) {
        return false;
    }
    jpeg_decompress_struct& decompressor = state->decompressor;
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = rows + decompressor.output_scanline * stride;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    return true;
}

// Owns the decompressor once it is created.
class JpegReader {
public:
    JpegReader() : m_state(new JpegState{}) {}
    ~JpegReader() {
        if (m_state->created) {
            jpeg_destroy_decompress(&m_state->decompressor);
        }
        delete m_state;
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    JpegState* State() const { return m_state; }
    [[noreturn]] void ThrowFailed() const {
        if (m_state->endedEarly) {
            ThrowEndsEarly();
        }
        ThrowCorrupt(m_state->message);
    }

private:
    JpegState* m_state;
};

std::uint8_t Scaled(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

} // namespace

Picture DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    const JpegReader reader;
    JpegState* state = reader.State();
    // The library's own buffers (a progressive file's coefficients above all) within a bound that a
    // picture within the limits never needs more than.
    const long maxMemory = static_cast<long>(16 * limits.maxPixels);
    if (!Create(state, bytes, maxMemory) || !ReadHeader(state)) {
        reader.ThrowFailed();
    }
    const jpeg_decompress_struct& decompressor = state->decompressor;
    CheckSize(decompressor.image_width, decompressor.image_height, limits);
    const bool cmyk = decompressor.jpeg_color_space == JCS_CMYK || decompressor.jpeg_color_space == JCS_YCCK;
    if (!Start(state, cmyk ? JCS_CMYK : JCS_EXT_RGBA)) {
        reader.ThrowFailed();
    }
    if (decompressor.output_components != 4 || decompressor.output_width != decompressor.image_width ||
        decompressor.output_height != decompressor.image_height) {
        ThrowCorrupt("libjpeg gives no RGBA rows for this file");
    }
    Picture picture = BlankPicture(static_cast<int>(decompressor.output_width),
                                   static_cast<int>(decompressor.output_height));
    if (!ReadRows(state, reinterpret_cast<std::uint8_t*>(picture.pixels.data()),
                  4 * static_cast<std::size_t>(picture.width))) {
        reader.ThrowFailed();
    }
    if (state->endedEarly) {
        ThrowEndsEarly();
    }
    if (cmyk) {
        // Adobe's programs store CMYK inverted (0 is full ink) and say so with their marker.
        const bool inverted = decompressor.saw_Adobe_marker != 0;
        for (Rgba& pixel : picture.pixels) {
            unsigned c = pixel.r;
            unsigned m = pixel.g;
            unsigned y = pixel.b;
            unsigned k = pixel.a;
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            pixel = Rgba{Scaled(c, k), Scaled(m, k), Scaled(y, k), 255};
        }
    }
    return picture;
}

} // namespace pictures::detail
