#pragma once

#include "cli/options.h"
#include "fonts/font_table.h"

#include <array>
#include <string>

namespace image {
class TBitmap;
}

namespace cli {

// The work of each verb. Failures are thrown as image::Failure; nothing here catches them.

// Registers the font files (each checked first), then draws the ten cells as the window's DrawNumbers
// does and writes them as the window's export does; then the C source and the raw bytes if asked for.
void RunExport(const ExportOptions& options, fonts::FontTable& fontTable);

// The face the export draws with: --face, else the first face of the list, as the window's picker starts
// (none at all gives the empty name, as the window's empty picker does).
std::string ChosenFace(const ExportOptions& options);

// The ten cells of DrawNumbers, each a fresh bitmap.
std::array<image::TBitmap, 10> DrawCells(const ExportOptions& options, const std::string& face);

// The window's reassembly: the strip loaded, turned back into its digit, saved (by default under
// glyphs::ReassembledFileName).
void RunAssemble(const std::string& stripPath, const std::string& outputPath);

// A hand-drawn 18 × 32 cell, any BMP the reader takes, made into its page strip.
void RunStrip(const std::string& cellPath, const std::string& outputPath);

// Where strip writes without -o: beside the cell, "-strip.bmp" in place of a final ".bmp" (any case),
// else after the whole name.
std::string StripOutputName(const std::string& cellPath);

// The face list, one name per line.
std::string FacesText();

// Runs a parsed command and returns what it has to say on standard output (help, the face list).
// Plain text rather than a stream keeps the C++ locale machinery out of the command line's start-up.
std::string Run(const Command& command, fonts::FontTable& fontTable);

} // namespace cli
