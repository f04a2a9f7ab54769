#include "cli/verbs.h"

#include "cli/help.h"
#include "cli/strip_bytes.h"
#include "fonts/face_list.h"
#include "fonts/fontconfig_font_table.h"
#include "fonts/text_renderer.h"
#include "glyphs/digit_cells.h"
#include "glyphs/export.h"
#include "image/bitmap.h"
#include "image/failure.h"
#include "image/file_io.h"

#include <span>
#include <vector>

namespace cli {

namespace {

void WriteText(const std::string& path, const std::string& text) {
    image::WriteFileReplacing(path,
                              std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

glyphs::TCells CellPointers(std::array<image::TBitmap, 10>& cells) {
    glyphs::TCells pointers{};
    for (std::size_t n = 0; n < cells.size(); ++n) {
        pointers[n] = &cells[n];
    }
    return pointers;
}

} // namespace

std::string ChosenFace(const ExportOptions& options) {
    if (options.face) {
        return *options.face;
    }
    const std::vector<fonts::TFaceEntry> faces = fonts::ListFaces();
    return faces.empty() ? std::string() : faces.front().name;
}

std::array<image::TBitmap, 10> DrawCells(const ExportOptions& options, const std::string& face) {
    fonts::TextRenderer renderer(options.dpi);
    const image::TFontStyles style = glyphs::StyleFromBoxes(options.bold, options.italic, options.underline);
    std::array<image::TBitmap, 10> cells;
    for (int n = 0; n < 10; ++n) {
        glyphs::DrawDigitCell(cells[static_cast<std::size_t>(n)], n, face, options.size, style,
                              options.offsetX, options.offsetY, renderer);
    }
    return cells;
}

void RunExport(const ExportOptions& options, fonts::FontTable& fontTable) {
    // Every file is checked before any is registered, so a bad one changes nothing.
    for (const std::string& path : options.fontFiles) {
        fonts::CheckFontFile(path);
    }
    for (const std::string& path : options.fontFiles) {
        fontTable.Register(path);
    }
    if (!options.fontFiles.empty()) {
        fontTable.SendFontChange();
    }
    const std::string face = ChosenFace(options);
    std::array<image::TBitmap, 10> cells = DrawCells(options, face);
    const auto faceName = [&face] {
        return face;
    };
    if (options.form == TForm::Plain) {
        glyphs::ExportPlain(CellPointers(cells), options.destination, faceName);
        return;
    }
    glyphs::ExportStrips(CellPointers(cells), options.destination, faceName);
    if (!options.cSource && !options.bin) {
        return;
    }
    std::array<image::TBitmap, 10> strips;
    image::TBitmap work;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        glyphs::MakeStrip(cells[n], work, strips[n]);
    }
    if (options.cSource) {
        const SourceHeader header{face,
                                  options.size,
                                  glyphs::StyleFromBoxes(options.bold, options.italic, options.underline),
                                  options.offsetX,
                                  options.offsetY,
                                  options.dpi};
        WriteText(*options.cSource, CSource(strips, header));
    }
    if (options.bin) {
        image::WriteFileReplacing(*options.bin, BinBytes(strips));
    }
}

void RunAssemble(const std::string& stripPath, const std::string& outputPath) {
    image::TBitmap loaded;
    loaded.LoadFromFile(stripPath);
    image::TBitmap digit;
    glyphs::ReassembleStrip(loaded, digit);
    glyphs::SaveDigit(digit, outputPath);
}

void RunStrip(const std::string& cellPath, const std::string& outputPath) {
    image::TBitmap cell;
    cell.LoadFromFile(cellPath);
    if (cell.Width() != glyphs::kCellWidth || cell.Height() != glyphs::kCellHeight) {
        throw image::Failure("The cell must be 18 × 32 pixels, not " + std::to_string(cell.Width()) + " × " +
                             std::to_string(cell.Height()));
    }
    image::TBitmap work;
    image::TBitmap strip;
    glyphs::MakeStrip(cell, work, strip);
    strip.SaveToFile(outputPath);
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

std::string FacesText() {
    std::string text;
    for (const fonts::TFaceEntry& face : fonts::ListFaces()) {
        text += face.name;
        text += '\n';
    }
    return text;
}

std::string Run(const Command& command, fonts::FontTable& fontTable) {
    if (command.help) {
        return HelpText(command.verb);
    }
    switch (command.verb) {
    case TVerb::Export:
        RunExport(command.exportOptions, fontTable);
        break;
    case TVerb::Assemble:
        RunAssemble(command.input,
                    command.output ? *command.output : glyphs::ReassembledFileName(command.input));
        break;
    case TVerb::Strip:
        RunStrip(command.input, command.output ? *command.output : StripOutputName(command.input));
        break;
    case TVerb::Faces:
        return FacesText();
    case TVerb::None:
        return HelpText(TVerb::None);
    }
    return {};
}

} // namespace cli
