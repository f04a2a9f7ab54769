// SPDX-License-Identifier: MIT
#pragma once

#include "base/file_io.h"
#include "base/output_resolver.h"
#include "fonts/text_renderer.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"
#include "glyphs/export_job.h"
#include "glyphs/formats/registry.h"
#include "pictures/job.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A command line that cannot be run as given. main prints its text and a hint at --help, and exits 2.
class UsageError : public std::runtime_error {
public:
    UsageError(const std::string& message, std::string verb)
        : std::runtime_error(message), m_verb(std::move(verb)) {}
    // The verb whose help the hint points at; empty for the tool's own.
    const std::string& VerbName() const { return m_verb; }

private:
    std::string m_verb;
};

enum class Verb { None, Export, Assemble, Strip, Faces, Preview, Image };
using glyphs::Advance;
using glyphs::Form;
using glyphs::Placement;

// Where characters come from, in the order their options are given: a --chars text or a --range list,
// read as the options are, or a --chars-file, read when the run starts.
struct CharacterSource {
    glyphs::CharacterSet characters; // --chars, --range
    std::string file;                // --chars-file: its path; empty for the others
};

// The window's drawing state and export choice as options: the export's settings, and where its
// characters come from. assemble and strip take the state's cell.
struct ExportOptions : glyphs::ExportSettings {
    std::vector<CharacterSource> characterSources; // none: the characters of state (the digits)
};

// How preview shows the cells.
struct PreviewOptions {
    bool ascii = false;                       // "#" and "." a pixel row to a line, in place of half blocks
    bool pages = false;                       // a line between the pages
    std::optional<glyphs::CharacterSet> text; // a line of text set from the cells, in place of the cells
};

struct Command {
    Verb verb = Verb::None;
    bool help = false;    // --help: the help of the verb (of the tool when there is none) instead of a run
    bool version = false; // --version: the tool's name and version instead of a run
    ExportOptions exportOptions; // export and preview; faces takes its font files
    PreviewOptions preview;
    bool sizes = false;                // faces --sizes: each bitmap face's strikes beside its name
    std::optional<std::string> notice; // faces --notice: the face whose notice to show, in place of the list
    std::string input;                 // assemble: the strip; strip: the cell
    std::vector<std::string> inputs;   // image: the pictures, in their order
    // image: how the pictures become one bit; its outputs, --name, --dest and --form are export's
    pictures::PictureSettings picture;
    std::optional<std::string> output; // -o; "-": standard output
};

// The characters a run draws: those of the sources joined in their order, each kept where it first
// appears; the state's own (the digits) when there is no source. Reads the characters files: throws
// base::Failure "Cannot open file PATH" for one that cannot be read, and one saying why for a file that
// is not UTF-8 text, holds a control character or holds no character.
glyphs::CharacterSet GatheredCharacters(const ExportOptions& options);

// The distinct characters of a characters file's text, in the order of first appearance, without its
// line ends (and a byte-order mark at its start); path names it in a failure.
glyphs::CharacterSet CharactersOfText(std::string_view text, const std::string& path);

// The name standing for standard output where an output file is asked for.
inline constexpr const char* kStandardOutput = "-";
// The input name that reads standard input (--chars-file -, assemble -, strip -).
inline constexpr const char* kStandardInput = "-";

// What an input named on the command line holds, standard input for "-", at most maxBytes bytes (see
// base::ReadWholeFile). A file of 0 bytes fails with "The file is empty" naming it: nothing a verb
// reads can come of it.
std::vector<std::uint8_t> ReadInput(const std::string& path, std::size_t maxBytes = SIZE_MAX);

inline constexpr int kMinDpi = 1;
inline constexpr int kMaxCellSide = 256; // pixels, either side of --cell
inline constexpr int kMaxDpi = fonts::TextRenderer::kMaxDpi;

// Parses the arguments after the program name. Options follow GNU conventions: "--name=value" or
// "--name value", "-o value" or "-ovalue", options and operands in any order, "--" ends the options.
// Throws UsageError for anything that is not a complete, valid command: among others an invalid C
// identifier for --name, and two outputs that name one file (or both standard output).
Command ParseCommandLine(const std::vector<std::string>& args);

// The file name by which a source includes the header written to path (see there).
using glyphs::HeaderIncludeName;

// Whether two output names lead to one file, and the same for many (see there).
using base::OutputResolver;
using base::SameOutput;

// Whether text is a C identifier: a letter or "_", then letters, digits and "_".
bool IsCIdentifier(std::string_view text);

// The offset as the window keeps it after that many presses from 0: any 32-bit value, wrapped into
// −128 … 127 (200 → −56, −129 → 127).
std::int8_t WrapOffset(std::int32_t value);

} // namespace cli
