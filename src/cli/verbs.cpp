// SPDX-License-Identifier: MIT
#include "cli/verbs.h"

#include "base/failure.h"
#include "base/file_io.h"
#include "cli/command_table.h"
#include "cli/help.h"
#include "fonts/face_list.h"
#include "fonts/font_file_faces.h"
#include "fonts/font_notice.h"
#include "fonts/text_renderer.h"
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"
#include "glyphs/export.h"
#include "glyphs/formats/c_source.h"
#include "glyphs/formats/gfx_font.h"
#include "glyphs/formats/lvgl_font.h"
#include "glyphs/formats/raw_bytes.h"
#include "glyphs/formats/u8g2_font.h"
#include "glyphs/placement.h"
#include "image/bitmap.h"
#include "image/bmp_reader.h"
#include "image/bmp_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Writes an output file, or appends to what goes to standard output when the name is "-".
void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes, RunResult& result) {
    if (path == kStandardOutput) {
        result.out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
    }
    base::WriteFileReplacing(path, bytes);
}

// One of export's byte files and the option that asked for it.
struct Output {
    const char* option;
    base::FileContent file;
};

// No byte file may be one of the cell files, by name once the destination's prefix is added or as the
// same file (the parser has kept the byte files apart from each other); and when an output goes to
// standard output, no named output may be what standard output is open on (/dev/stdout, or the file the
// shell sent it to): one stream would carry both. Only known once the face is chosen, so found here
// rather than by the parser, and told as a usage error all the same.
void CheckOutputsApart(const std::vector<Output>& outputs, const std::vector<base::FileContent>& cellFiles,
                       Form form, std::u32string_view characters) {
    const auto toStandardOutput = std::find_if(outputs.begin(), outputs.end(), [](const Output& output) {
        return output.file.path == kStandardOutput;
    });
    if (toStandardOutput != outputs.end()) {
        if (const std::optional<base::FileIdentity> standardOutput = base::StandardOutputIdentity()) {
            const auto check = [&](const std::string& path, const std::string& what) {
                if (base::IdentityOf(path) == standardOutput) {
                    throw UsageError(what + " and '" + toStandardOutput->option +
                                         " -' both write to standard output ('" + path + "')",
                                     "export");
                }
            };
            for (const Output& output : outputs) {
                if (output.file.path != kStandardOutput) {
                    check(output.file.path, std::string("'") + output.option + "'");
                }
            }
            for (std::size_t n = 0; n < cellFiles.size(); ++n) {
                check(cellFiles[n].path, std::string("the ") + (form == Form::Plain ? "cell" : "strip") +
                                             " of " + glyphs::CharacterDescription(characters[n]));
            }
        }
    }
    OutputResolver resolver;
    std::vector<OutputResolver::Resolved> cells;
    for (const Output& output : outputs) {
        if (output.file.path == kStandardOutput) {
            continue;
        }
        if (cells.empty()) {
            for (const base::FileContent& cell : cellFiles) {
                cells.push_back(resolver.Resolve(cell.path));
            }
        }
        const OutputResolver::Resolved resolved = resolver.Resolve(output.file.path);
        for (std::size_t n = 0; n < cellFiles.size(); ++n) {
            if (OutputResolver::Same(resolved, cells[n])) {
                throw UsageError(std::string("'") + output.option + "' and the " +
                                     (form == Form::Plain ? "cell" : "strip") + " of " +
                                     glyphs::CharacterDescription(characters[n]) + " name the same file '" +
                                     cellFiles[n].path + "'",
                                 "export");
            }
        }
    }
}

// Makes a run's files as one set and writes what is written in place; what goes to standard output is
// left in out, written before the set's files are moved into place (RunMain), so that nothing is
// replaced by a run whose output fails and nothing reaches standard output from a run that fails before.
void WriteOutputs(std::vector<Output> outputs, std::vector<base::FileContent> files, RunResult& result) {
    for (Output& output : outputs) {
        if (output.file.path != kStandardOutput) {
            files.push_back(std::move(output.file));
        }
    }
    auto set = std::make_unique<base::FileSet>(std::move(files));
    set->WriteInPlace();
    for (const Output& output : outputs) {
        if (output.file.path == kStandardOutput) {
            WriteOutput(output.file.path, output.file.bytes, result);
        }
    }
    result.files = std::move(set);
}

// Registers the font files, each checked first so that a bad one changes nothing; returns the family of
// the first face of the first file ("" without files).
std::string RegisterFontFiles(const std::vector<std::string>& paths, fonts::FontTable& fontTable) {
    std::string firstFace;
    for (const std::string& path : paths) {
        const std::string family = fonts::CheckFontFile(path);
        if (firstFace.empty()) {
            firstFace = family;
        }
    }
    for (const std::string& path : paths) {
        fontTable.Register(path);
    }
    if (!paths.empty()) {
        fontTable.SendFontChange();
    }
    return firstFace;
}

// A loaded input of the wrong size or with pixel data that ends early is refused: what comes of it
// would be a blank or garbled digit under a name that promises the real one.
image::TBitmap LoadInput(const std::string& path, int width, int height, const char* what) {
    const std::string name = path == kStandardInput ? "standard input" : path;
    const std::vector<std::uint8_t> bytes = ReadInput(path, image::kMaxBmpFileBytes);
    image::PixelData pixelData = image::PixelData::Complete;
    image::TBitmap bitmap = base::NamingFile(name, [&] { return image::DecodeBmp(bytes, {}, &pixelData); });
    if (pixelData == image::PixelData::EndedEarly) {
        throw base::Failure(std::string(base::kStreamReadError) + ": " + name +
                            " ends before its last pixel");
    }
    if (bitmap.Width() != width || bitmap.Height() != height) {
        base::Failure failure(std::string("The ") + what + " must be " + std::to_string(width) + " × " +
                              std::to_string(height) + " pixels, not " + std::to_string(bitmap.Width()) +
                              " × " + std::to_string(bitmap.Height()));
        failure.NameFile(name);
        throw failure;
    }
    return bitmap;
}

// "13", "13 and 20", "10, 13 and 20".
std::string SizeList(const std::vector<std::int64_t>& sizes) {
    std::string text;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        text += n == 0 ? "" : (n + 1 == sizes.size() ? " and " : ", ");
        text += std::to_string(sizes[n]);
    }
    return text;
}

} // namespace

void RunResult::Warn(std::string_view line) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    if (warnings.empty() || warnings.back().size() + line.size() + 1 > warnings.back().capacity()) {
        warnings.emplace_back().reserve(std::max(kChunk, line.size() + 1));
    }
    warnings.back().append(line);
    warnings.back() += '\n';
}

void RunResult::EachWarning(const std::function<void(std::string_view)>& print) const {
    for (std::string_view chunk : warnings) {
        for (std::size_t end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
            print(chunk.substr(0, end));
            chunk.remove_prefix(end + 1);
        }
    }
}

void CheckBitmapSize(const glyphs::DrawingState& state, fonts::TextRenderer& renderer) {
    renderer.SetDpi(state.dpi);
    const std::vector<std::int64_t> sizes = renderer.BitmapSizes(glyphs::FontOf(state));
    if (sizes.empty()) {
        return;
    }
    const std::int64_t asked = fonts::StrikePixelsForSize(state.size, renderer.Dpi());
    if (!std::binary_search(sizes.begin(), sizes.end(), asked)) {
        // A strike's size is its pixel height, which points at 96 dpi rarely come to (18 px is no whole
        // point size): at 72 dpi a point is a pixel. The strike suggested is the one that would be drawn.
        std::int64_t nearest = sizes.front();
        for (const std::int64_t size : sizes) {
            if (std::abs(size - asked) < std::abs(nearest - asked)) {
                nearest = size;
            }
        }
        throw base::Failure("\"" + state.face + "\" has bitmap sizes " + SizeList(sizes) +
                            " px only: ask for one in pixels with --dpi 72 --size " +
                            std::to_string(nearest));
    }
}

std::string ChosenFace(const ExportOptions& options, const std::string& firstFileFace,
                       fonts::TextRenderer& renderer) {
    if (options.face) {
        image::TFont font;
        font.Name = fonts::TrimFaceName(*options.face);
        font.Style = options.state.style;
        if (std::optional<std::string> drawn = renderer.FamilyDrawn(font)) {
            return *drawn;
        }
        const fonts::FaceLookup lookup = fonts::LookUpFace(fonts::TrimFaceName(*options.face));
        if (!lookup.found) {
            throw base::Failure("No face named \"" + *options.face + "\"; the closest is \"" +
                                lookup.closest + "\"");
        }
        return lookup.family;
    }
    if (!firstFileFace.empty()) {
        return firstFileFace;
    }
    const std::vector<fonts::FaceEntry> faces = fonts::ListFaces();
    return faces.empty() ? std::string() : faces.front().name;
}

std::vector<image::TBitmap> DrawCells(const glyphs::DrawingState& state, std::vector<std::string>* warnings,
                                      std::span<const image::TPoint> origins) {
    fonts::TextRenderer renderer(state.dpi);
    return DrawCells(state, renderer, warnings, origins);
}

std::vector<image::TBitmap> DrawCells(const glyphs::DrawingState& state, fonts::TextRenderer& renderer,
                                      std::vector<std::string>* warnings,
                                      std::span<const image::TPoint> origins) {
    std::vector<image::TBitmap> bitmaps(state.characters.size());
    const std::vector<glyphs::CellReport> reports =
        origins.empty() ? glyphs::DrawCells(state, glyphs::CellsOf(bitmaps), renderer)
                        : glyphs::DrawCells(state, glyphs::CellsOf(bitmaps), renderer, origins);
    for (std::size_t n = 0; warnings != nullptr && n < reports.size(); ++n) {
        if (std::string warning = glyphs::LostInkWarning(state.characters[n], reports[n]); !warning.empty()) {
            warnings->push_back(std::move(warning));
        }
    }
    return bitmaps;
}

namespace {

// A set drawn as export draws it: the state it was drawn in (the face chosen, the size --fit found),
// each cell's origin when placed, and the cells.
struct DrawnSet {
    glyphs::DrawingState state;
    std::vector<image::TPoint> origins;
    std::vector<image::TBitmap> bitmaps;
    std::vector<glyphs::GlyphPen> pens; // with --advance glyph; empty for the cell's width
    bool facesFromFiles = false;        // the renderer draws from the run's font files alone
};

// The face of a run whose face comes from its font files, found in the files alone; nothing when the
// files do not settle it (a face named that they do not have, a style they have no face of, a file they
// cannot be read as, a renderer that finds faces by name alone: GDI), and the system's font
// configuration is to be asked instead. The renderer is then set to draw from the files alone.
std::optional<std::string> FaceFromFilesAlone(const ExportOptions& options, fonts::TextRenderer& renderer) {
    if (options.fontFiles.empty() || !renderer.DrawsFromFontFiles()) {
        return std::nullopt;
    }
    std::optional<fonts::FontFileFaces> faces = fonts::FontFileFaces::Read(options.fontFiles);
    if (!faces) {
        return std::nullopt;
    }
    std::optional<std::string> family =
        options.face ? faces->Family(fonts::TrimFaceName(*options.face)) : faces->FirstFamily();
    if (!family) {
        return std::nullopt;
    }
    // A family the files hold is drawn from them, its styles made up where they lack one; a bold or
    // italic face is never drawn as another style, nor is the system's face of that name drawn instead.
    const bool bold = (options.state.style & image::fsBold) != 0;
    const bool italic = (options.state.style & image::fsItalic) != 0;
    if (!faces->Draw(fonts::TrimFaceName(*family), bold, italic)) {
        const std::vector<fonts::FontFileFaces::Style> held = faces->Styles(fonts::TrimFaceName(*family));
        std::string styles;
        for (std::size_t n = 0; n < held.size(); ++n) {
            styles += n == 0 ? "" : (n + 1 == held.size() ? " and " : ", ");
            styles += held[n].bold && held[n].italic ? "bold italic" : held[n].bold ? "bold" : "italic";
        }
        const fonts::FontFileFaces::Style first = held.empty() ? fonts::FontFileFaces::Style{} : held.front();
        throw base::Failure("The font files hold \"" + *family + "\" only in " + styles +
                            ": ask for it with" + (first.bold ? " --bold" : "") +
                            (first.italic ? " --italic" : "") + " (a style is not taken away)");
    }
    renderer.UseOnly(std::move(*faces));
    return family;
}

// The set placed as export draws it: face, size, origins and pens, every cell still to be drawn.
DrawnSet PlaceSet(const ExportOptions& options, fonts::FontTable& fontTable, fonts::TextRenderer& renderer) {
    DrawnSet set;
    set.state = options.state;
    set.state.characters = GatheredCharacters(options);
    if (std::optional<std::string> face = FaceFromFilesAlone(options, renderer)) {
        set.state.face = std::move(*face);
        set.facesFromFiles = true;
    } else {
        set.state.face = ChosenFace(options, RegisterFontFiles(options.fontFiles, fontTable), renderer);
    }
    renderer.SetDpi(set.state.dpi);
    if (options.placement == Placement::Fit) {
        // A bitmap face fits by its strikes, which are pixel heights: at 72 dpi every one is a size.
        if (!renderer.BitmapSizes(glyphs::FontOf(set.state)).empty()) {
            set.state.dpi = 72;
            renderer.SetDpi(set.state.dpi);
        }
        set.state.size = glyphs::FittingSize(set.state, renderer);
    }
    set.state.styleOrigin = renderer.StyleOrigin(glyphs::FontOf(set.state));
    set.state.drawnBy = renderer.DrawnBy(glyphs::FontOf(set.state));
    CheckBitmapSize(set.state, renderer);
    if (options.placement != Placement::Offset) {
        set.origins = glyphs::CentredOrigins(set.state, renderer);
    }
    if (options.advance == Advance::Glyph) {
        set.pens = glyphs::GlyphPens(set.state, renderer, set.origins);
    }
    return set;
}

// Draws cells from .. to - 1 of the set, each into cell, and hands each to take with its index and its
// warning ("" for none).
void DrawRange(const DrawnSet& set, fonts::TextRenderer& renderer, std::size_t from, std::size_t to,
               image::TBitmap& cell,
               const std::function<void(std::size_t, const image::TBitmap&, std::string)>& take) {
    const glyphs::DrawingState& state = set.state;
    for (std::size_t n = from; n < to; ++n) {
        const image::TPoint origin =
            set.origins.empty() ? image::TPoint{state.offsetX, state.offsetY} : set.origins[n];
        const glyphs::CellReport report =
            glyphs::DrawCell(cell, state.characters[n], state, origin, renderer);
        take(n, cell, glyphs::LostInkWarning(state.characters[n], report));
    }
}

// A second renderer for a large set whose face comes from its font files alone, to draw half its cells
// beside the run's own: FreeType draws a glyph alike in any renderer. None for a small set, a face the
// system's configuration gives, or a renderer that cannot draw beside another (GDI).
std::unique_ptr<fonts::TextRenderer> SecondRenderer(const ExportOptions& options, const DrawnSet& set) {
    constexpr std::size_t kLargeSet = 1024;
    if (!set.facesFromFiles || set.state.characters.size() < kLargeSet ||
        !fonts::TextRenderer::Supports(fonts::TextRenderer::Feature::DrawsBesideAnother) ||
        std::thread::hardware_concurrency() < 2) {
        return nullptr;
    }
    std::optional<fonts::FontFileFaces> faces = fonts::FontFileFaces::Read(options.fontFiles);
    if (!faces) {
        return nullptr;
    }
    auto renderer = std::make_unique<fonts::TextRenderer>(set.state.dpi, options.engine);
    renderer->UseOnly(std::move(*faces));
    return renderer;
}

// Draws the set one cell at a time and hands every cell to take in the set's order with its index, so
// that a few cells at most are held however large the set; what a cell lost goes into the warnings.
// With a second renderer, a thread of its own draws every other run of cells while this one draws the
// rest and takes them all in order.
void DrawEach(const DrawnSet& set, fonts::TextRenderer& renderer, RunResult& result,
              const std::function<void(std::size_t, const image::TBitmap&)>& take,
              std::unique_ptr<fonts::TextRenderer> second = nullptr) {
    renderer.SetDpi(set.state.dpi);
    const auto takeOne = [&](std::size_t n, const image::TBitmap& cell, const std::string& warning) {
        if (!warning.empty()) {
            result.Warn(warning);
        }
        take(n, cell);
    };
    image::TBitmap cell;
    const std::size_t count = set.state.characters.size();
    if (!second) {
        DrawRange(set, renderer, 0, count, cell, takeOne);
        return;
    }
    // Runs of kRun cells; the second renderer draws the odd ones, at most two runs ahead.
    constexpr std::size_t kRun = 256;
    struct DrawnRun {
        std::vector<image::TBitmap> cells;
        std::vector<std::string> warnings;
        std::exception_ptr failure;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<DrawnRun> ready;
    bool stop = false;
    std::thread beside([&] {
        for (std::size_t from = kRun; from < count; from += 2 * kRun) {
            DrawnRun run;
            try {
                image::TBitmap drawn;
                DrawRange(set, *second, from, std::min(from + kRun, count), drawn,
                          [&run](std::size_t, const image::TBitmap& one, std::string warning) {
                              run.cells.push_back(one);
                              run.warnings.push_back(std::move(warning));
                          });
            } catch (...) {
                run.failure = std::current_exception();
            }
            const bool failed = run.failure != nullptr;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || ready.size() < 2; });
                if (stop) {
                    return;
                }
                ready.push_back(std::move(run));
            }
            changed.notify_all();
            if (failed) {
                return;
            }
        }
    });
    // However this ends, the thread is stopped and waited for.
    struct Joined {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        std::thread& thread;
        ~Joined() {
            {
                const std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    } joined{mutex, changed, stop, beside};
    for (std::size_t from = 0; from < count; from += kRun) {
        const std::size_t to = std::min(from + kRun, count);
        if ((from / kRun) % 2 == 0) {
            DrawRange(set, renderer, from, to, cell, takeOne);
            continue;
        }
        DrawnRun run;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !ready.empty(); });
            run = std::move(ready.front());
            ready.pop_front();
        }
        changed.notify_all();
        if (run.failure) {
            std::rethrow_exception(run.failure);
        }
        for (std::size_t n = from; n < to; ++n) {
            takeOne(n, run.cells[n - from], run.warnings[n - from]);
        }
    }
}

// The set placed and drawn, every cell kept, as preview shows it.
DrawnSet DrawSet(const ExportOptions& options, fonts::FontTable& fontTable, fonts::TextRenderer& renderer,
                 RunResult& result) {
    DrawnSet set = PlaceSet(options, fontTable, renderer);
    set.bitmaps.reserve(set.state.characters.size());
    DrawEach(set, renderer, result,
             [&set](std::size_t, const image::TBitmap& cell) { set.bitmaps.push_back(cell); });
    // The files are written all the same, so that what was lost can be looked at.
    result.failed = options.strict && result.Warned();
    return set;
}

} // namespace

void RunExport(const ExportOptions& options, fonts::FontTable& fontTable, RunResult& result) {
    fonts::TextRenderer renderer(options.state.dpi, options.engine);
    DrawnSet set = PlaceSet(options, fontTable, renderer);
    glyphs::DrawingState& state = set.state;
    glyphs::CFiles files;
    files.name = options.name;
    files.layout = options.layout;
    files.progmem = options.progmem;
    if (options.cHeader) {
        files.header = HeaderIncludeName(*options.cHeader).value_or(std::string());
    }
    // The text files carry the font's notice.
    if (options.cSource || options.gfxFont || options.lvglFont || options.u8g2Font) {
        state.fontNotice = renderer.Notice(glyphs::FontOf(state));
    }
    // The fonts stand their glyphs on the baseline the drawing put the characters on.
    const std::int64_t baseline = options.gfxFont || options.lvglFont || options.u8g2Font
                                      ? glyphs::BaselineRow(state, renderer, set.origins)
                                      : 0;
    // Each format takes the cells one at a time as they are drawn, so that a run holds one cell however
    // large its set; every file is made before anything is written, so that a set a format cannot hold,
    // or a file that cannot be made, writes nothing.
    std::optional<glyphs::GfxFontPacker> gfx;
    std::optional<glyphs::LvglFontPacker> lvgl;
    std::optional<glyphs::U8g2FontPacker> u8g2;
    std::optional<glyphs::CFilesPacker> cFiles;
    std::optional<glyphs::RawBytesWriter> bin;
    if (options.gfxFont) {
        gfx.emplace(state, options.name, baseline, set.origins, set.pens);
    }
    if (options.lvglFont) {
        lvgl.emplace(state, options.name, baseline, set.origins, set.pens);
    }
    if (options.u8g2Font) {
        u8g2.emplace(state, options.name, baseline, set.origins, set.pens);
    }
    if (options.cSource || options.cHeader) {
        cFiles.emplace(state, files, set.origins, set.pens);
    }
    if (options.bin) {
        bin.emplace(state.cell, options.layout, state.characters.size());
    }
    std::vector<base::FileContent> cellFiles;
    if (options.form != Form::None) {
        cellFiles.reserve(state.characters.size());
    }
    DrawEach(
        set, renderer, result,
        [&](std::size_t n, const image::TBitmap& cell) {
            if (gfx) {
                gfx->Add(cell);
            }
            if (lvgl) {
                lvgl->Add(cell);
            }
            if (u8g2) {
                u8g2->Add(cell);
            }
            if (cFiles) {
                cFiles->Add(cell);
            }
            if (bin) {
                bin->Add(cell);
            }
            if (options.form == Form::Plain) {
                cellFiles.push_back(
                    glyphs::PlainFile(cell, options.destination, state.face, state.characters[n]));
            } else if (options.form == Form::Strip) {
                cellFiles.push_back(glyphs::StripFile(cell, options.destination, state.face,
                                                      state.characters[n], state.cell));
            }
        },
        SecondRenderer(options, set));
    // The files are written all the same, so that what was lost can be looked at.
    result.failed = options.strict && result.Warned();

    std::vector<Output> outputs;
    const auto add = [&outputs](const char* option, const std::string& path, const std::string& text) {
        outputs.push_back({option, {path, std::vector<std::uint8_t>(text.begin(), text.end())}});
    };
    if (gfx) {
        add("--gfx-font", *options.gfxFont, glyphs::WriteGfxFont(gfx->Finish()));
    }
    if (lvgl) {
        add("--lvgl-font", *options.lvglFont, glyphs::WriteLvglFont(lvgl->Finish()));
    }
    if (u8g2) {
        const glyphs::U8g2FontData data = u8g2->Finish();
        const std::string header = options.u8g2Header
                                       ? HeaderIncludeName(*options.u8g2Header).value_or(std::string())
                                       : std::string();
        add("--u8g2-font", *options.u8g2Font, glyphs::WriteU8g2Font(data, header));
        if (options.u8g2Header) {
            add("--u8g2-header", *options.u8g2Header, glyphs::WriteU8g2Header(data));
        }
    }
    if (cFiles) {
        const glyphs::CFilesData data = cFiles->Finish();
        if (options.cSource) {
            add("--c-source", *options.cSource, glyphs::WriteCSource(data));
        }
        if (options.cHeader) {
            add("--c-header", *options.cHeader, glyphs::WriteCHeader(data));
        }
    }
    if (bin) {
        outputs.push_back({"--bin", {*options.bin, std::move(bin->Bytes())}});
    }
    CheckOutputsApart(outputs, cellFiles, options.form, state.characters);
    WriteOutputs(std::move(outputs), std::move(cellFiles), result);
}

void RunPreview(const ExportOptions& options, const PreviewOptions& preview, const Terminal& terminal,
                fonts::FontTable& fontTable, RunResult& result) {
    fonts::TextRenderer renderer(options.state.dpi, options.engine);
    if (!preview.text) {
        DrawnSet set = DrawSet(options, fontTable, renderer, result);
        result.out += PreviewText(glyphs::CellsOf(set.bitmaps), set.state.cell, preview, terminal.columns,
                                  terminal.dim);
        return;
    }
    // The text's characters that the set lacks are drawn after it, as a font made with them would hold.
    ExportOptions withText = options;
    if (withText.characterSources.empty()) {
        withText.characterSources.push_back({options.state.characters, {}});
    }
    withText.characterSources.push_back({*preview.text, {}});
    DrawnSet set = DrawSet(withText, fontTable, renderer, result);
    if (set.pens.empty()) {
        set.pens = glyphs::CellPens(set.state);
    }
    std::vector<std::size_t> line;
    for (const char32_t c : *preview.text) {
        line.push_back(set.state.characters.find(c));
    }
    result.out += PreviewLine(glyphs::CellsOf(set.bitmaps), set.state.cell, set.pens, line, preview,
                              terminal.columns, terminal.dim);
}

void RunAssemble(const std::string& stripPath, const std::string& outputPath, RunResult& result,
                 const glyphs::CellGeometry& cell, bool strict) {
    image::TBitmap loaded = LoadInput(stripPath, glyphs::kStripWidth, glyphs::StripHeight(cell), "strip");
    // A strip of a taller cell with as many pages reads as this cell without its last rows.
    if (const std::uint64_t below = glyphs::InkBelowCell(loaded, cell); below != 0) {
        const std::string name =
            stripPath == kStandardInput ? "standard input" : glyphs::PrintableText(stripPath);
        result.Warn(name + ": " + std::to_string(below) + (below == 1 ? " pixel falls" : " pixels fall") +
                    " outside the cell (bottom " + std::to_string(below) + ")");
        result.failed = strict;
    }
    image::TBitmap digit;
    glyphs::ReassembleStrip(loaded, digit, cell);
    WriteOutput(outputPath, glyphs::DigitFile(digit), result);
}

void RunStrip(const std::string& cellPath, const std::string& outputPath, RunResult& result,
              const glyphs::CellGeometry& geometry) {
    const image::TBitmap cell = LoadInput(cellPath, geometry.width, geometry.height, "cell");
    image::TBitmap work;
    image::TBitmap strip;
    glyphs::MakeStrip(cell, work, strip, geometry);
    WriteOutput(outputPath, image::EncodeBmp(strip), result);
}

std::string StripOutputName(const std::string& cellPath) {
    const std::size_t slash = cellPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = cellPath;
    if (stem.size() >= nameStart + 4) {
        std::string suffix = stem.substr(stem.size() - 4);
        for (char& c : suffix) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        if (suffix == ".bmp") {
            stem.resize(stem.size() - 4);
        }
    }
    return stem + "-strip.bmp";
}

std::string FacesText(const std::vector<std::string>& fontFiles, fonts::FontTable& fontTable,
                      FaceSizes sizes) {
    // The strikes of a family the files hold are every strike of it in them, as a run draws it.
    std::optional<fonts::FontFileFaces> fileFaces = sizes == FaceSizes::Shown && !fontFiles.empty()
                                                        ? fonts::FontFileFaces::Read(fontFiles)
                                                        : std::nullopt;
    RegisterFontFiles(fontFiles, fontTable);
    std::unique_ptr<fonts::TextRenderer> renderer;
    std::unique_ptr<fonts::TextRenderer> filesRenderer;
    if (fileFaces) {
        filesRenderer = std::make_unique<fonts::TextRenderer>();
        filesRenderer->UseOnly(*fileFaces);
    }
    std::string text;
    for (const fonts::FaceEntry& face : fonts::ListFaces()) {
        // One face per line, whatever a font calls itself.
        text += glyphs::PrintableText(face.name);
        if (sizes == FaceSizes::Shown && face.kind == fonts::FaceKind::Bitmap) {
            // The strikes the renderer draws the family from, so that the list and the drawing agree.
            if (!renderer) {
                renderer = std::make_unique<fonts::TextRenderer>();
            }
            image::TFont font;
            font.Name = fonts::TrimFaceName(face.name);
            fonts::TextRenderer& drawing =
                fileFaces && fileFaces->Family(font.Name) ? *filesRenderer : *renderer;
            if (const std::vector<std::int64_t> strikes = drawing.BitmapSizes(font); !strikes.empty()) {
                text += '\t' + SizeList(strikes) + " px";
            }
        }
        text += '\n';
    }
    return text;
}

std::string NoticeText(const std::string& face, const std::vector<std::string>& fontFiles,
                       fonts::FontTable& fontTable) {
    ExportOptions options;
    options.face = face;
    options.fontFiles = fontFiles;
    fonts::TextRenderer renderer;
    glyphs::DrawingState state;
    state.face = ChosenFace(options, RegisterFontFiles(fontFiles, fontTable), renderer);
    const std::string notice = renderer.Notice(glyphs::FontOf(state));
    if (notice.empty()) {
        return std::string(fonts::kNoNotice) + "\n";
    }
    std::string text;
    for (std::size_t start = 0; start <= notice.size();) {
        const std::size_t end = std::min(notice.find('\n', start), notice.size());
        text += glyphs::PrintableText(notice.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return text;
}

RunResult Run(const Command& command, fonts::FontTable& fontTable, const Terminal& terminal) {
    RunResult result;
    if (command.help) {
        result.out = HelpText(command.verb);
        return result;
    }
    if (command.version) {
        result.out = VersionText();
        return result;
    }
    const VerbEntry* verb = FindVerb(command.verb);
    if (verb == nullptr) {
        result.out = HelpText(Verb::None);
        return result;
    }
    verb->run(command, fontTable, terminal, result);
    return result;
}

} // namespace cli
