// SPDX-License-Identifier: MIT
#include "glyphs/export_job.h"

#include "base/failure.h"
#include "base/output_resolver.h"
#include "fonts/face_list.h"
#include "fonts/font_file_faces.h"
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"
#include "glyphs/export.h"
#include "glyphs/formats/registry.h"
#include "glyphs/placement.h"
#include "glyphs/rotate.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace glyphs {

void CheckOutputsApartFromCells(const std::vector<ExportOutput>& outputs,
                                const std::vector<base::FileContent>& cellFiles,
                                const std::function<std::string(std::size_t)>& cellName) {
    const auto toStandardOutput =
        std::find_if(outputs.begin(), outputs.end(), [](const ExportOutput& output) {
            return output.file.path == base::kStandardOutputName;
        });
    if (toStandardOutput != outputs.end()) {
        if (const std::optional<base::FileIdentity> standardOutput = base::StandardOutputIdentity()) {
            const auto check = [&](const std::string& path, const std::string& what) {
                if (base::IdentityOf(path) == standardOutput) {
                    throw OutputsClash(what + " and '" + toStandardOutput->option +
                                       " -' both write to standard output ('" + path + "')");
                }
            };
            for (const ExportOutput& output : outputs) {
                if (output.file.path != base::kStandardOutputName) {
                    check(output.file.path, std::string("'") + output.option + "'");
                }
            }
            for (std::size_t n = 0; n < cellFiles.size(); ++n) {
                check(cellFiles[n].path, "the " + cellName(n));
            }
        }
    }
    base::OutputResolver resolver;
    std::vector<base::OutputResolver::Resolved> cells;
    for (const ExportOutput& output : outputs) {
        if (output.file.path == base::kStandardOutputName) {
            continue;
        }
        if (cells.empty()) {
            for (const base::FileContent& cell : cellFiles) {
                cells.push_back(resolver.Resolve(cell.path));
            }
        }
        const base::OutputResolver::Resolved resolved = resolver.Resolve(output.file.path);
        for (std::size_t n = 0; n < cellFiles.size(); ++n) {
            if (base::OutputResolver::Same(resolved, cells[n])) {
                throw OutputsClash(std::string("'") + output.option + "' and the " + cellName(n) +
                                   " name the same file '" + cellFiles[n].path + "'");
            }
        }
    }
}

namespace {

// The face of a run whose face comes from its font files, found in the files alone; nothing when the
// files do not settle it (a face named that they do not have, a style they have no face of, a file they
// cannot be read as, a renderer that finds faces by name alone: GDI), and the system's font
// configuration is to be asked instead. The renderer is then set to draw from the files alone.
std::optional<std::string> FaceFromFilesAlone(const ExportSettings& settings, fonts::TextRenderer& renderer) {
    if (settings.fontFiles.empty() || !renderer.DrawsFromFontFiles()) {
        return std::nullopt;
    }
    std::optional<fonts::FontFileFaces> faces = fonts::FontFileFaces::Read(settings.fontFiles);
    if (!faces) {
        return std::nullopt;
    }
    std::optional<std::string> family =
        settings.face ? faces->Family(fonts::TrimFaceName(*settings.face)) : faces->FirstFamily();
    if (!family) {
        return std::nullopt;
    }
    // A family the files hold is drawn from them, its styles made up where they lack one; a bold or
    // italic face is never drawn as another style, nor is the system's face of that name drawn instead.
    const bool bold = (settings.state.style & image::fsBold) != 0;
    const bool italic = (settings.state.style & image::fsItalic) != 0;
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
DrawnSet PlaceSet(const ExportSettings& settings, const CharacterSet& characters, fonts::FontTable& fontTable,
                  fonts::TextRenderer& renderer) {
    DrawnSet set;
    set.state = settings.state;
    set.state.characters = characters;
    if (std::optional<std::string> face = FaceFromFilesAlone(settings, renderer)) {
        set.state.face = std::move(*face);
        set.facesFromFiles = true;
    } else {
        set.state.face = ChosenFace(settings, RegisterFontFiles(settings.fontFiles, fontTable), renderer);
    }
    renderer.SetDpi(set.state.dpi);
    if (settings.placement == Placement::Fit) {
        // A bitmap face fits by its strikes, which are pixel heights: at 72 dpi every one is a size.
        if (!renderer.BitmapSizes(FontOf(set.state)).empty()) {
            set.state.dpi = 72;
            renderer.SetDpi(set.state.dpi);
        }
        set.state.size = FittingSize(set.state, renderer);
    }
    set.state.styleOrigin = renderer.StyleOrigin(FontOf(set.state));
    set.state.drawnBy = renderer.DrawnBy(FontOf(set.state));
    CheckBitmapSize(set.state, renderer);
    if (settings.placement != Placement::Offset) {
        set.origins = CentredOrigins(set.state, renderer);
    }
    if (settings.advance == Advance::Glyph) {
        set.pens = GlyphPens(set.state, renderer, set.origins);
    }
    return set;
}

// Draws cells from .. to - 1 of the set, each into cell, and hands each to take with its index and its
// warning ("" for none).
void DrawRange(const DrawnSet& set, fonts::TextRenderer& renderer, std::size_t from, std::size_t to,
               image::TBitmap& cell,
               const std::function<void(std::size_t, const image::TBitmap&, std::string)>& take) {
    const DrawingState& state = set.state;
    for (std::size_t n = from; n < to; ++n) {
        const image::TPoint origin =
            set.origins.empty() ? image::TPoint{state.offsetX, state.offsetY} : set.origins[n];
        const CellReport report = DrawCell(cell, state.characters[n], state, origin, renderer);
        take(n, cell, LostInkWarning(state.characters[n], report));
    }
}

// A second renderer for a large set whose face comes from its font files alone, to draw half its cells
// beside the run's own: FreeType draws a glyph alike in any renderer. None for a small set, a face the
// system's configuration gives, or a renderer that cannot draw beside another (GDI).
std::unique_ptr<fonts::TextRenderer> SecondRenderer(const ExportSettings& settings, const DrawnSet& set) {
    constexpr std::size_t kLargeSet = 1024;
    if (!set.facesFromFiles || set.state.characters.size() < kLargeSet ||
        !fonts::TextRenderer::Supports(fonts::TextRenderer::Feature::DrawsBesideAnother) ||
        std::thread::hardware_concurrency() < 2) {
        return nullptr;
    }
    std::optional<fonts::FontFileFaces> faces = fonts::FontFileFaces::Read(settings.fontFiles);
    if (!faces) {
        return nullptr;
    }
    auto renderer = std::make_unique<fonts::TextRenderer>(set.state.dpi, settings.engine);
    renderer->UseOnly(std::move(*faces));
    return renderer;
}

// Draws the set one cell at a time and hands every cell to take in the set's order with its index, so
// that a few cells at most are held however large the set; what a cell lost goes into the warnings.
// With a second renderer, a thread of its own draws every other run of cells while this one draws the
// rest and takes them all in order.
void DrawEach(const DrawnSet& set, fonts::TextRenderer& renderer, const Warn& warn,
              const std::function<void(std::size_t, const image::TBitmap&)>& take,
              std::unique_ptr<fonts::TextRenderer> second = nullptr) {
    renderer.SetDpi(set.state.dpi);
    const auto takeOne = [&](std::size_t n, const image::TBitmap& cell, const std::string& warning) {
        if (!warning.empty()) {
            warn(warning);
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

} // namespace

CellGeometry TurnedCell(const CellGeometry& cell, int rotation) {
    return rotation % 180 == 0 ? cell : CellGeometry{cell.height, cell.width};
}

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

std::string SizeList(const std::vector<std::int64_t>& sizes) {
    std::string text;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        text += n == 0 ? "" : (n + 1 == sizes.size() ? " and " : ", ");
        text += std::to_string(sizes[n]);
    }
    return text;
}

void CheckBitmapSize(const DrawingState& state, fonts::TextRenderer& renderer) {
    renderer.SetDpi(state.dpi);
    const std::vector<std::int64_t> sizes = renderer.BitmapSizes(FontOf(state));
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

std::string ChosenFace(const ExportSettings& settings, const std::string& firstFileFace,
                       fonts::TextRenderer& renderer) {
    if (settings.face) {
        image::TFont font;
        font.Name = fonts::TrimFaceName(*settings.face);
        font.Style = settings.state.style;
        if (std::optional<std::string> drawn = renderer.FamilyDrawn(font)) {
            return *drawn;
        }
        const fonts::FaceLookup lookup = fonts::LookUpFace(fonts::TrimFaceName(*settings.face));
        if (!lookup.found) {
            throw base::Failure("No face named \"" + *settings.face + "\"; the closest is \"" +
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

DrawnSet DrawExportSet(const ExportSettings& settings, const CharacterSet& characters,
                       fonts::FontTable& fontTable, fonts::TextRenderer& renderer, const Warn& warn) {
    DrawnSet set = PlaceSet(settings, characters, fontTable, renderer);
    set.bitmaps.reserve(set.state.characters.size());
    DrawEach(set, renderer, warn, [&](std::size_t, const image::TBitmap& cell) {
        set.bitmaps.push_back(cell);
        if (settings.rotation != 0) {
            RotateBitmap(set.bitmaps.back(), image::kWhite, settings.rotation);
        }
    });
    set.state.cell = TurnedCell(set.state.cell, settings.rotation);
    return set;
}

ExportFiles MakeExportFiles(const ExportSettings& settings, const CharacterSet& characters,
                            fonts::FontTable& fontTable, const Warn& warn) {
    fonts::TextRenderer renderer(settings.state.dpi, settings.engine);
    DrawnSet set = PlaceSet(settings, characters, fontTable, renderer);
    DrawingState& state = set.state;
    // The text files carry the font's notice.
    if (AnyCarriesNotice(settings.outputs)) {
        state.fontNotice = renderer.Notice(FontOf(state));
    }
    // The files take the cells as turned, when they are: a state of its own, of the turned cell.
    std::optional<DrawingState> turned;
    if (settings.rotation != 0) {
        turned = state;
        turned->cell = TurnedCell(state.cell, settings.rotation);
    }
    const DrawingState& filed = turned ? *turned : state;
    // The fonts stand their glyphs on the baseline the drawing put the characters on.
    const FormatRun run{
        .state = filed,
        .name = settings.name,
        .layout = settings.layout,
        .progmem = settings.progmem,
        .baseline = AnyNeedsBaseline(settings.outputs) ? BaselineRow(state, renderer, set.origins) : 0,
        .origins = set.origins,
        .pens = set.pens,
        .paths = &settings.outputs};
    // Each format takes the cells one at a time as they are drawn, so that a run holds one cell however
    // large its set; every file is made before anything is written, so that a set a format cannot hold,
    // or a file that cannot be made, writes nothing.
    const std::vector<std::unique_ptr<FormatWriter>> writers = MakeFormatWriters(run);
    ExportFiles files;
    std::vector<base::FileContent>& cellFiles = files.cells;
    if (settings.form != Form::None) {
        cellFiles.reserve(state.characters.size());
    }
    image::TBitmap turnedCell; // reused from cell to cell
    DrawEach(
        set, renderer, warn,
        [&](std::size_t n, const image::TBitmap& drawn) {
            if (turned) {
                turnedCell = drawn;
                RotateBitmap(turnedCell, image::kWhite, settings.rotation);
            }
            const image::TBitmap& cell = turned ? turnedCell : drawn;
            for (const std::unique_ptr<FormatWriter>& writer : writers) {
                writer->Add(cell);
            }
            if (settings.form == Form::Plain) {
                cellFiles.push_back(PlainFile(cell, settings.destination, state.face, state.characters[n]));
            } else if (settings.form == Form::Strip) {
                cellFiles.push_back(
                    StripFile(cell, settings.destination, state.face, state.characters[n], filed.cell));
            }
        },
        SecondRenderer(settings, set));
    std::vector<ExportOutput>& outputs = files.outputs;
    for (const std::unique_ptr<FormatWriter>& writer : writers) {
        for (FormatFile& file : writer->Finish()) {
            outputs.push_back({"--" + std::string(file.option),
                               {settings.outputs.at(std::string(file.option)), std::move(file.bytes)}});
        }
    }
    CheckOutputsApartFromCells(outputs, cellFiles, [&](std::size_t n) {
        return std::string(settings.form == Form::Plain ? "cell" : "strip") + " of " +
               CharacterDescription(state.characters[n]);
    });
    return files;
}

} // namespace glyphs
