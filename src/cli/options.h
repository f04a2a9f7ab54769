// SPDX-License-Identifier: MIT
#pragma once

#include "base/file_io.h"
#include "fonts/text_renderer.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"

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

enum class Verb { None, Export, Assemble, Strip, Faces, Preview };
// The cell files export writes: page strips, plain cells, or none (only the byte files asked for).
enum class Form { Strip, Plain, None };
// Where the characters stand in their cells: at the offset, centred, or centred at the largest size
// that loses no ink.
enum class Placement { Offset, Centre, Fit };
// How far the fonts move on after each character: by the cell's width, or by the face's own advance.
enum class Advance { Cell, Glyph };

// Where characters come from, in the order their options are given: a --chars text or a --range list,
// read as the options are, or a --chars-file, read when the run starts.
struct CharacterSource {
    glyphs::CharacterSet characters; // --chars, --range
    std::string file;                // --chars-file: its path; empty for the others
};

// The window's drawing state and export choice as options.
struct ExportOptions {
    std::optional<std::string> face; // absent: the first face of the first --font-file, else the first
                                     // face of the list, as the window's picker starts
    std::vector<std::string> fontFiles;
    glyphs::DrawingState state; // as given; its face is the one chosen when the export runs; assemble
                                // and strip take its cell
    std::vector<CharacterSource> characterSources; // none: the characters of state (the digits)
    Placement placement = Placement::Offset;
    Advance advance = Advance::Cell;
    glyphs::ByteLayout layout = glyphs::ByteLayout::PageLsb; // of the C source and the raw bytes
    Form form = Form::Strip;
    std::string destination;               // empty: file names without a directory, so the current one
    std::optional<std::string> cSource;    // "-": standard output
    std::optional<std::string> bin;        // "-": standard output
    std::optional<std::string> cHeader;    // a file name: the source includes the header by it
    std::optional<std::string> gfxFont;    // "-": standard output
    std::optional<std::string> lvglFont;   // "-": standard output
    std::optional<std::string> u8g2Font;   // "-": standard output
    std::optional<std::string> u8g2Header; // a file name: the u8g2 source includes the header by it
    std::string name = "digitstrip";       // the names of the C files and the fonts start with it
    bool progmem = false;                  // the C source's arrays in an AVR's program memory
    bool strict = false;                   // lost ink fails the run (the files are still written)
    fonts::TextRenderer::Engine engine = fonts::TextRenderer::Engine::FreeType; // --renderer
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

// The file name by which the C source includes the header written to path: its last part, unless that
// is empty or holds a backslash, a double quote or a character that does not print (by the rule of
// glyphs::PrintableText), or path is standard output.
std::optional<std::string> HeaderIncludeName(const std::string& path);

// Whether two output names lead to one file: the same text, both standard output, the same name once
// made absolute with what exists of it resolved (links included; on Windows ignoring case), the same
// name in the same folder by the folder's identity (one folder mounted twice), or the same existing
// file (device and inode, so also a hard link).
bool SameOutput(const std::string& a, const std::string& b);

// The same comparison for one name against many: each name is resolved once, and the folder of names
// that are not links once for all of them (the cells of a set share one).
class OutputResolver {
public:
    struct Resolved {
        std::string name;
        std::filesystem::path path; // links followed, made absolute, what exists resolved
        bool exists = false;
        std::optional<base::FileIdentity> folder; // path's folder, when it exists
    };
    Resolved Resolve(const std::string& name);
    static bool Same(const Resolved& a, const Resolved& b);

private:
    struct Folder {
        std::filesystem::path path; // resolved
        std::optional<base::FileIdentity> identity;
    };
    std::map<std::filesystem::path, Folder> m_folders;
};

// Whether text is a C identifier: a letter or "_", then letters, digits and "_".
bool IsCIdentifier(std::string_view text);

// The offset as the window keeps it after that many presses from 0: any 32-bit value, wrapped into
// −128 … 127 (200 → −56, −129 → 127).
std::int8_t WrapOffset(std::int32_t value);

} // namespace cli
