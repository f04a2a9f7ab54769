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
#include "glyphs/formats/registry.h"
#include "glyphs/placement.h"
#include "glyphs/reassembly.h"
#include "image/bitmap.h"
#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "pictures/job.h"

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
        // Appending lets several outputs share standard output, one after the other in the order
        // of the calls.
        result.out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
    }
    // The file is written here and now, outside any FileSet, so for a single output result.files
    // stays empty and RunMain has nothing to move.
    base::WriteFileReplacing(path, bytes);
}

// Makes a run's files as one set and writes what is written in place; what goes to standard output is
// left in out, written before the set's files are moved into place (RunMain), so that nothing is
// replaced by a run whose output fails and nothing reaches standard output from a run that fails before.
void WriteOutputs(std::vector<glyphs::ExportOutput> outputs, std::vector<base::FileContent> files,
                  RunResult& result) {
    // Outputs with a path join the cell files in one set. Those for standard output keep their
    // bytes, which the second loop still needs.
    for (glyphs::ExportOutput& output : outputs) {
        if (output.file.path != kStandardOutput) {
            files.push_back(std::move(output.file));
        }
    }
    auto set = std::make_unique<base::FileSet>(std::move(files));
    set->WriteInPlace();
    // This comes after WriteInPlace: when that throws, none of these bytes have reached
    // result.out.
    for (const glyphs::ExportOutput& output : outputs) {
        if (output.file.path == kStandardOutput) {
            WriteOutput(output.file.path, output.file.bytes, result);
        }
    }
    result.files = std::move(set);
}

// A loaded input of the wrong size or with pixel data that ends early is refused: what comes of it
// would be a blank or garbled digit under a name that promises the real one.
image::TBitmap LoadInput(const std::string& path, int width, int height, const char* what) {
    const std::string name = path == kStandardInput ? "standard input" : path;
    const std::vector<std::uint8_t> bytes = ReadInput(path, image::kMaxBmpFileBytes);
    image::PixelData pixelData = image::PixelData::Complete;
    // NamingFile wraps the decoding so that a failure in it carries the input's name. Pixel data
    // that ends early is reported through pixelData instead, which is why it is checked after the
    // call.
    image::TBitmap bitmap = base::NamingFile(name, [&] { return image::DecodeBmp(bytes, {}, &pixelData); });
    if (pixelData == image::PixelData::EndedEarly) {
        throw base::Failure(std::string(base::kStreamReadError) + ": " + name +
                            " ends before its last pixel");
    }
    // The size must match exactly; nothing is scaled or cropped to fit.
    if (bitmap.Width() != width || bitmap.Height() != height) {
        base::Failure failure(std::string("The ") + what + " must be " + std::to_string(width) + " × " +
                              std::to_string(height) + " pixels, not " + std::to_string(bitmap.Width()) +
                              " × " + std::to_string(bitmap.Height()));
        failure.NameFile(name);
        throw failure;
    }
    return bitmap;
}

} // namespace

// Stores warnings as lines in chunks of at least 1 MiB. A line that does not fit in the last
// chunk's free capacity starts a new one, so a chunk never has to grow and copy its text. A line
// longer than a chunk gets one of its own size. Each line is stored with its line feed, which
// EachWarning relies on to find the ends.
void RunResult::Warn(std::string_view line) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    if (warnings.empty() || warnings.back().size() + line.size() + 1 > warnings.back().capacity()) {
        warnings.emplace_back().reserve(std::max(kChunk, line.size() + 1));
    }
    warnings.back().append(line);
    warnings.back() += '\n';
}

void RunResult::EachWarning(const std::function<void(std::string_view)>& print) const {
    // Every chunk ends with a line feed, so nothing is left over when the inner loop stops. The
    // views handed to print point into the stored chunks and hold only while the warnings are
    // unchanged. A line feed inside a warning makes it print as two.
    for (std::string_view chunk : warnings) {
        for (std::size_t end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
            print(chunk.substr(0, end));
            chunk.remove_prefix(end + 1);
        }
    }
}

// Makes a renderer for the state's dpi that lasts for this one call, then leaves the work to the
// overload below. A caller that draws repeatedly can keep a renderer and call that one directly.
std::vector<image::TBitmap> DrawCells(const glyphs::DrawingState& state, std::vector<std::string>* warnings,
                                      std::span<const image::TPoint> origins) {
    fonts::TextRenderer renderer(state.dpi);
    return DrawCells(state, renderer, warnings, origins);
}

std::vector<image::TBitmap> DrawCells(const glyphs::DrawingState& state, fonts::TextRenderer& renderer,
                                      std::vector<std::string>* warnings,
                                      std::span<const image::TPoint> origins) {
    // One bitmap per character, in the same order, so index n means the same character in bitmaps,
    // reports and state.characters.
    std::vector<image::TBitmap> bitmaps(state.characters.size());
    const std::vector<glyphs::CellReport> reports =
        origins.empty() ? glyphs::DrawCells(state, glyphs::CellsOf(bitmaps), renderer)
                        : glyphs::DrawCells(state, glyphs::CellsOf(bitmaps), renderer, origins);
    // A null warnings pointer ends the loop before its first pass: the cells are drawn and the
    // lost ink goes unreported. An empty text from LostInkWarning means there is nothing to say
    // for that cell.
    for (std::size_t n = 0; warnings != nullptr && n < reports.size(); ++n) {
        if (std::string warning = glyphs::LostInkWarning(state.characters[n], reports[n]); !warning.empty()) {
            warnings->push_back(std::move(warning));
        }
    }
    return bitmaps;
}

namespace {

// Each warning as the run's.
glyphs::Warn WarnInto(RunResult& result) {
    // The function holds a reference to result, so it must not be kept longer than result lives.
    return [&result](std::string_view line) {
        result.Warn(line);
    };
}

} // namespace

void RunExport(const ExportOptions& options, fonts::FontTable& fontTable, RunResult& result) {
    const glyphs::CharacterSet characters = GatheredCharacters(options);
    glyphs::ExportFiles files;
    try {
        // Warnings reach result while the files are being made, so result.Warned() can be asked
        // only after this call.
        files = glyphs::MakeExportFiles(options, characters, fontTable, WarnInto(result));
    } catch (const glyphs::OutputsClash& clash) {
        // Rethrown as a usage error so that RunMain prints the hint for export and exits with 2
        // rather than 1.
        throw UsageError(clash.what(), "export");
    }
    // The files are written all the same, so that what was lost can be looked at.
    result.failed = options.strict && result.Warned();
    WriteOutputs(std::move(files.outputs), std::move(files.cells), result);
}

// Builds every text and BMP in memory first, then checks the paths against each other and the
// inputs, and writes last. A clash found by the checks therefore leaves all files as they were.
void RunImage(const std::vector<std::string>& paths, const pictures::PictureSettings& settings,
              const ExportOptions& options, RunResult& result) {
    const std::vector<glyphs::NamedPicture> set = pictures::MakePictureSet(paths, settings);
    glyphs::PictureNote note;
    for (const std::string& path : paths) {
        note.sources.push_back(path == kStandardInput ? "standard input" : path);
    }
    note.steps = pictures::StepLines(settings);
    std::vector<glyphs::ExportOutput> outputs;
    // Outputs come in the order of the format list, not of the command line. A format that cannot
    // write pictures is passed over even when its option was given.
    for (const glyphs::OutputFormat& format : glyphs::OutputFormats()) {
        const auto path = options.outputs.find(std::string(format.option));
        if (format.writePictures != nullptr && path != options.outputs.end()) {
            const std::string text = format.writePictures(set, options.name, note);
            outputs.push_back({"--" + std::string(format.option),
                               {path->second, std::vector<std::uint8_t>(text.begin(), text.end())}});
        }
    }
    std::vector<base::FileContent> files;
    if (options.form == Form::Plain) {
        for (const glyphs::NamedPicture& picture : set) {
            // The conversion to one bit works on a copy, since the pictures in set are const. Each
            // picture adds exactly one file, so files[n] belongs to set[n]; the messages below
            // depend on that.
            image::TBitmap oneBit = picture.bitmap;
            oneBit.SetPixelFormat(image::TPixelFormat::pf1bit);
            files.push_back({glyphs::DestinationPrefix(options.destination) + picture.name + ".bmp",
                             image::EncodeBmp(oneBit)});
        }
    }
    // Nothing written may be a picture read, or another output.
    base::OutputResolver resolver;
    // The inputs are resolved once, in the order of paths, so read[n] goes with paths[n] in the
    // message.
    std::vector<base::OutputResolver::Resolved> read;
    for (const std::string& path : paths) {
        read.push_back(resolver.Resolve(path));
    }
    const auto checkApart = [&](const std::string& written, const std::string& what) {
        // Standard output replaces no file, so there is nothing to compare.
        if (written == kStandardOutput) {
            return;
        }
        const base::OutputResolver::Resolved resolved = resolver.Resolve(written);
        for (std::size_t n = 0; n < paths.size(); ++n) {
            // The resolved forms are compared, not the names as typed.
            if (base::OutputResolver::Same(resolved, read[n])) {
                throw UsageError(what + " would replace the picture '" + paths[n] + "'", "image");
            }
        }
    };
    for (const glyphs::ExportOutput& output : outputs) {
        checkApart(output.file.path, "'" + output.option + "'");
    }
    for (std::size_t n = 0; n < files.size(); ++n) {
        checkApart(files[n].path, "the BMP file of " + set[n].name);
    }
    try {
        // Outputs are checked against each other and the BMP files here; the function passed in
        // names the n-th BMP file for the message.
        glyphs::CheckOutputsApartFromCells(outputs, files,
                                           [&set](std::size_t n) { return "BMP file of " + set[n].name; });
    } catch (const glyphs::OutputsClash& clash) {
        throw UsageError(clash.what(), "image");
    }
    // The outputs and files are moved away here, so every check that reads their paths has to come
    // before.
    WriteOutputs(std::move(outputs), std::move(files), result);
}

// Without a text, shows the cells of the set side by side; with one, draws the set plus the text's
// characters and sets them as a line. Both ways use one renderer made with the options' dpi and
// engine, and strict marks the run as failed while the preview is still shown.
void RunPreview(const ExportOptions& options, const PreviewOptions& preview, const Terminal& terminal,
                fonts::FontTable& fontTable, RunResult& result) {
    fonts::TextRenderer renderer(options.state.dpi, options.engine);
    if (!preview.text) {
        glyphs::DrawnSet set = glyphs::DrawExportSet(options, GatheredCharacters(options), fontTable,
                                                     renderer, WarnInto(result));
        result.failed = options.strict && result.Warned();
        result.out += PreviewText(glyphs::CellsOf(set.bitmaps), set.state.cell, preview, terminal.columns,
                                  terminal.dim);
        return;
    }
    // The text's characters that the set lacks are drawn after it, as a font made with them would hold.
    ExportOptions withText = options;
    // With no sources given, adding the text alone would make it the only source. The state's own
    // characters go in first, so the set stays whole and the text's additions follow it.
    if (withText.characterSources.empty()) {
        withText.characterSources.push_back({options.state.characters, {}});
    }
    withText.characterSources.push_back({*preview.text, {}});
    glyphs::DrawnSet set =
        glyphs::DrawExportSet(withText, GatheredCharacters(withText), fontTable, renderer, WarnInto(result));
    result.failed = options.strict && result.Warned();
    // A set drawn without pens of its own gets them from the cells. set.state is used rather than
    // options.state because it describes what was really drawn, the text's characters included.
    if (set.pens.empty()) {
        set.pens = glyphs::CellPens(set.state);
    }
    std::vector<std::size_t> line;
    for (const char32_t c : *preview.text) {
        // The position in the set's characters is the index of the cell and of its pen. With a set
        // of 0123456789, the text "101" gives 1, 0, 1: a repeated character reuses its cell.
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
        // PrintableText keeps a line feed in the path from splitting the warning in two when
        // EachWarning cuts it into lines.
        const std::string name =
            stripPath == kStandardInput ? "standard input" : glyphs::PrintableText(stripPath);
        // Three lost pixels read "3 pixels fall outside the cell (bottom 3)".
        result.Warn(name + ": " + std::to_string(below) + (below == 1 ? " pixel falls" : " pixels fall") +
                    " outside the cell (bottom " + std::to_string(below) + ")");
        // Only the exit status changes: the digit is still assembled and written below.
        result.failed = strict;
    }
    image::TBitmap digit;
    glyphs::ReassembleStrip(loaded, digit, cell);
    WriteOutput(outputPath, glyphs::DigitFile(digit), result);
}

void RunStrip(const std::string& cellPath, const std::string& outputPath, RunResult& result,
              const glyphs::CellGeometry& geometry) {
    // The cell must have exactly the geometry's width and height, or LoadInput throws before
    // anything is written.
    const image::TBitmap cell = LoadInput(cellPath, geometry.width, geometry.height, "cell");
    WriteOutput(outputPath, image::EncodeBmp(glyphs::StripOf(cell, geometry)), result);
}

// Puts "-strip.bmp" in place of a ".bmp" ending in any case, and after any other name:
// "digits/3.BMP" gives "digits/3-strip.bmp" and "3.png" gives "3.png-strip.bmp". The directory
// part is kept, so the strip lands beside its cell.
std::string StripOutputName(const std::string& cellPath) {
    const std::size_t slash = cellPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = cellPath;
    // The name after the last slash must have four characters or more. This keeps the suffix from
    // reaching into the directory part, and the subtraction from going below zero for a short
    // path.
    if (stem.size() >= nameStart + 4) {
        std::string suffix = stem.substr(stem.size() - 4);
        for (char& c : suffix) {
            // Only A to Z are lowered, whatever the locale, and only in the copy: the stem keeps
            // its own case.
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
    // The files are registered before ListFaces is called, and before any renderer here is made.
    glyphs::RegisterFontFiles(fontFiles, fontTable);
    std::unique_ptr<fonts::TextRenderer> renderer;
    std::unique_ptr<fonts::TextRenderer> filesRenderer;
    // filesRenderer exists exactly when fileFaces does; the choice of renderer below relies on
    // this.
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
                // Made at the first bitmap face and then reused, so a list without one, or without
                // sizes, never makes it.
                renderer = std::make_unique<fonts::TextRenderer>();
            }
            image::TFont font;
            font.Name = fonts::TrimFaceName(face.name);
            // A family the given files hold is measured from those files alone; any other goes to
            // the general renderer.
            fonts::TextRenderer& drawing =
                fileFaces && fileFaces->Family(font.Name) ? *filesRenderer : *renderer;
            // With no strikes found the line holds just the face name, without a tab.
            if (const std::vector<std::int64_t> strikes = drawing.BitmapSizes(font); !strikes.empty()) {
                text += '\t' + glyphs::SizeList(strikes) + " px";
            }
        }
        text += '\n';
    }
    return text;
}

std::string NoticeText(const std::string& face, const std::vector<std::string>& fontFiles,
                       fonts::FontTable& fontTable) {
    // These options exist only so that ChosenFace can settle the face from the name and the font
    // files; the rest stay at their defaults.
    ExportOptions options;
    options.face = face;
    options.fontFiles = fontFiles;
    fonts::TextRenderer renderer;
    glyphs::DrawingState state;
    state.face = glyphs::ChosenFace(options, glyphs::RegisterFontFiles(fontFiles, fontTable), renderer);
    const std::string notice = renderer.Notice(glyphs::FontOf(state));
    // An empty notice still gives one line, so the output is never blank.
    if (notice.empty()) {
        return std::string(fonts::kNoNotice) + "\n";
    }
    std::string text;
    // The text is cut at line feeds first, because PrintableText would not let them through. min
    // turns "not found" into the end of the text, and start then passes the size and ends the
    // loop: "a\nb" has size 3 and start runs 0, 2, 4. Because of the <=, a notice that ends in a
    // line feed gives one more, empty line.
    for (std::size_t start = 0; start <= notice.size();) {
        const std::size_t end = std::min(notice.find('\n', start), notice.size());
        text += glyphs::PrintableText(notice.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return text;
}

// Help wins over version, and both win over the verb, so neither touches the fonts or any file.
// Failures are not caught here; they pass through to RunMain.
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
    // A command whose verb has no entry in the table gets the general help as its output.
    if (verb == nullptr) {
        result.out = HelpText(Verb::None);
        return result;
    }
    // The verb's function fills result in place: text, warnings, files to move and the failed
    // mark.
    verb->run(command, fontTable, terminal, result);
    return result;
}

} // namespace cli
