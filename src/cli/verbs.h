// SPDX-License-Identifier: MIT
#pragma once

#include "base/file_io.h"
#include "cli/options.h"
#include "cli/preview.h"
#include "fonts/font_table.h"
#include "fonts/text_renderer.h"
#include "glyphs/drawing_state.h"
#include "glyphs/export_job.h"
#include "image/bitmap.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The work of each verb. Failures are thrown as base::Failure; nothing here catches them.

// What a run has to say: text for standard output (help, the face list, outputs named "-"), warnings
// for standard error, whether it is to end with status 1 although it ran to its end (--strict), and
// export's files: made beside their targets, what is written in place written, and waiting to be moved
// into place once standard output is written (RunMain does it), so that a failed standard output
// replaces nothing.
struct RunResult {
    std::string out;
    // The warnings, one line each, without the program's name: kept as lines in texts of about a
    // megabyte rather than a string each, so that a set of a million characters the face lacks costs
    // about what its lines take.
    std::vector<std::string> warnings;
    void Warn(std::string_view line);
    bool Warned() const { return !warnings.empty(); }
    // Calls print with each warning in turn.
    void EachWarning(const std::function<void(std::string_view)>& print) const;
    bool failed = false;
    std::unique_ptr<base::FileSet> files;
};

// Registers the font files (each checked first), then draws the cells as the window
// does (centred, at the fitting size, when asked) and makes the files the window's export writes (none
// with --form none), the C source, its header, the raw bytes in the chosen layout, the GFX, u8g2 and
// LVGL fonts if asked for; then makes them as one set (base::FileSet) and writes what is written in place,
// leaving standard output in out and the set in files. A byte file that is one of the cell files, or a
// named output that is what standard output is open on when one goes there, is a UsageError, and
// nothing is written.
void RunExport(const ExportOptions& options, fonts::FontTable& fontTable, RunResult& result);

// Draws the cells as export does and shows them as text (PreviewText) for the terminal, the lost ink
// reported as export reports it; with a text, the set and the text's characters it lacks, the text set
// from them (PreviewLine) by the pens export's fonts use.
void RunPreview(const ExportOptions& options, const PreviewOptions& preview, const Terminal& terminal,
                fonts::FontTable& fontTable, RunResult& result);

// The face the export draws with, and the check of a bitmap face's size (see there).
using glyphs::CheckBitmapSize;
using glyphs::ChosenFace;

// The cells as the window draws them, each a fresh bitmap, drawn at the state's dpi (each at its own origin
// when origins are given); the warnings of lost ink go to warnings if given.
std::vector<image::TBitmap> DrawCells(const glyphs::DrawingState& state,
                                      std::vector<std::string>* warnings = nullptr,
                                      std::span<const image::TPoint> origins = {});
std::vector<image::TBitmap> DrawCells(const glyphs::DrawingState& state, fonts::TextRenderer& renderer,
                                      std::vector<std::string>* warnings = nullptr,
                                      std::span<const image::TPoint> origins = {});

// The window's reassembly: the strip loaded, turned back into its cell, saved as a one-bit cell (by
// default under glyphs::ReassembledFileName). A strip that is not 8 × (width × pages) (8 × 72 for the
// window's cell) or whose pixel data ends early is refused before anything is written. Ink below the
// cell's last row (a strip of a taller cell) is a warning, and with strict the run fails; the digit is
// written all the same.
void RunAssemble(const std::string& stripPath, const std::string& outputPath, RunResult& result,
                 const glyphs::CellGeometry& cell = glyphs::kDefaultCell, bool strict = false);

// A hand-drawn cell of the given size (by default 18 × 32), any BMP the reader takes, made into its page
// strip; other sizes and cut files are refused.
void RunStrip(const std::string& cellPath, const std::string& outputPath, RunResult& result,
              const glyphs::CellGeometry& geometry = glyphs::kDefaultCell);

// Where strip writes without -o: beside the cell, "-strip.bmp" in place of a final ".bmp" (any case),
// else after the whole name.
std::string StripOutputName(const std::string& cellPath);

// Whether faces shows the pixel heights of each bitmap face's strikes.
enum class FaceSizes { Hidden, Shown };

// The face list, one name per line, the faces of the font files included; with sizes shown, a bitmap
// face's line goes on after a tab with its strikes ("Fixed\t10, 13 and 20 px").
std::string FacesText(const std::vector<std::string>& fontFiles, fonts::FontTable& fontTable,
                      FaceSizes sizes = FaceSizes::Hidden);

// The notice of the face named (regular style), as the generated files carry it: its copyright and
// licence, each line made printable, or fonts::kNoNotice; ends with a line end. A name no face has
// fails as export's --face does.
std::string NoticeText(const std::string& face, const std::vector<std::string>& fontFiles,
                       fonts::FontTable& fontTable);

// The pictures read and made one bit as settings say, and written into each picture format asked for
// in options.outputs (C names starting with options.name) and, with Form::Plain, as one-bit BMP files
// named options.destination + PICT + ".bmp", all as one set. No output may be one of the pictures read.
void RunImage(const std::vector<std::string>& paths, const pictures::PictureSettings& settings,
              const ExportOptions& options, RunResult& result);

// Runs a parsed command. Plain text rather than a stream keeps the C++ locale machinery out of the
// command line's start-up.
// terminal: where standard output goes, for preview.
RunResult Run(const Command& command, fonts::FontTable& fontTable, const Terminal& terminal = {});

} // namespace cli
