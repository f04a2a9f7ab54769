// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"
#include "glyphs/export.h"
#include "glyphs/reassembly.h"
#include "image/bmp_writer.h"
#include "support/digits.h"
#include "support/pinned_face.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace glyphs {
namespace {

using image::kBlack;
using image::kWhite;
using image::TBitmap;
using image::TColor;
using image::TPixelFormat;

using test_support::kPinnedFamily;

constexpr int kCellWidth = kDefaultCell.width;
constexpr int kCellHeight = kDefaultCell.height;
constexpr std::size_t kPixelData = 62;
constexpr std::size_t kStripFileSize = 350;
constexpr std::size_t kPlainFileSize = 190;

std::string FailureText(const std::function<void()>& f) {
    try {
        f();
    } catch (const base::Failure& e) {
        return e.what();
    }
    return "(no failure)";
}

std::uint32_t U32(const std::string& b, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return std::uint32_t{static_cast<unsigned char>(b[at + i])};
    };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

// The byte of strip row r in a stored strip file: rows are stored bottom first, 4 bytes each.
unsigned StripRowByte(const std::string& file, int r) {
    return static_cast<unsigned char>(file[kPixelData + 4 * static_cast<std::size_t>(kStripHeight - 1 - r)]);
}

// The digit a loaded image gives: V(x, 8p + b) is the turned image Q(18p + x, b), that is the loaded
// image's pixel (Width − 1 − b, 18p + x), and white where that lies outside it.
TColor ExpectedDigitPixel(const TBitmap& loaded, int x, int y) {
    const int sx = loaded.Width() - 1 - y % 8;
    const int sy = kCellWidth * (y / 8) + x;
    if (sx < 0 || sx >= loaded.Width() || sy >= loaded.Height()) {
        return kWhite;
    }
    return loaded.Pixel(sx, sy);
}

// The first pixel where two images of cell size differ, or "" when none does.
std::string FirstDifference(const TBitmap& expected, const TBitmap& actual) {
    if (actual.Width() != kCellWidth || actual.Height() != kCellHeight) {
        return "size " + std::to_string(actual.Width()) + " x " + std::to_string(actual.Height());
    }
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (expected.Pixel(x, y) != actual.Pixel(x, y)) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

TBitmap WhiteImage(TPixelFormat format, int width, int height) {
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetSize(width, height);
    return b;
}

class Export : public ::testing::Test {
protected:
    void SetUp() override { m_cellPointers = CellsOf(m_cells); }

    std::string Path(const std::string& name) const { return m_folder.Path(name); }
    static std::vector<std::string> Entries(const std::string& dir) {
        return test_support::TempFolder::NamesIn(dir);
    }
    std::vector<std::string> Entries() const { return m_folder.Names(); }

    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The ten cells drawn as DrawNumbers draws them, in the device format, by default in the pinned face.
    void DrawCells(std::int32_t size, image::TFontStyles style, const std::string& family = kPinnedFamily) {
        ASSERT_NO_FATAL_FAILURE(test_support::AssertPinnedFace(m_renderer));
        DrawingState state;
        state.face = family;
        state.size = size;
        state.style = style;
        glyphs::DrawCells(state, m_cellPointers, m_renderer);
    }

    // Ten white device-format cells, as a first redraw far off the cell leaves them.
    void WhiteCells() {
        for (TBitmap& cell : m_cells) {
            cell = WhiteImage(TPixelFormat::pfDevice, kCellWidth, kCellHeight);
        }
    }

    static std::function<std::string()> Face(const std::string& name) {
        return [name] {
            return name;
        };
    }

    test_support::TempFolder m_folder{"export"};
    fonts::TextRenderer m_renderer;
    std::array<TBitmap, 10> m_cells;
    Cells m_cellPointers;
};

TEST_F(Export, FileNamesJoinDestinationFaceAndDigit) {
    ASSERT_EQ(::mkdir(Path("dir").c_str(), 0755), 0);
    Write(Path("file"), "x");
    struct Row {
        std::string destination, face, plain, strip;
    };
    const Row rows[] = {
        // A text that names no directory is a prefix of the file names.
        {Path("out"), "Arial", Path("outArial_7.bmp"), Path("outArial7.bmp")},
        {Path("file"), "Arial", Path("fileArial_7.bmp"), Path("fileArial7.bmp")},
        {Path("no/such/"), "Arial", Path("no/such/Arial_7.bmp"), Path("no/such/Arial7.bmp")},
        {"", "Arial", "Arial_7.bmp", "Arial7.bmp"},
        // An existing directory gets one separator, with or without its final "/".
        {Path("dir"), "Arial", Path("dir/Arial_7.bmp"), Path("dir/Arial7.bmp")},
        {Path("dir/"), "Arial", Path("dir/Arial_7.bmp"), Path("dir/Arial7.bmp")},
        {Path("dir"), "", Path("dir/_7.bmp"), Path("dir/7.bmp")},
        // Separators and control characters of a face cannot leave the destination; other bytes stay.
        {Path("dir"), "../x", Path("dir/.._x_7.bmp"), Path("dir/.._x7.bmp")},
        {Path("dir"), "a/b", Path("dir/a_b_7.bmp"), Path("dir/a_b7.bmp")},
        {Path("dir"), "/", Path("dir/__7.bmp"), Path("dir/_7.bmp")},
        {Path("dir"), "t\tn\nu\x1f\x7f", Path("dir/t_n_u___7.bmp"), Path("dir/t_n_u__7.bmp")},
        {Path("dir"), "Шрифт \\ ..", Path("dir/Шрифт \\ .._7.bmp"), Path("dir/Шрифт \\ ..7.bmp")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.destination + " | " + r.face);
        EXPECT_EQ(PlainFileName(r.destination, r.face, U'7'), r.plain);
        EXPECT_EQ(StripFileName(r.destination, r.face, U'7'), r.strip);
    }
    EXPECT_EQ(StripFileName(Path("dir"), "F", U'0'), Path("dir/F0.bmp"));
}

// A digit keeps its own name; any other character is "u" and at least four upper-case hex digits, so
// no character can put a separator, a control character or a space into a file name.
TEST_F(Export, OtherCharactersAreNamedByTheirCodePoints) {
    struct Row {
        char32_t character;
        const char* tag;
    };
    const Row rows[] = {
        {U'0', "0"},          {U'9', "9"},          {U':', "u003A"},           {U'A', "u0041"},
        {U'/', "u002F"},      {U' ', "u0020"},      {U'\n', "u000A"},          {U'\u00E9', "u00E9"},
        {U'\u20AC', "u20AC"}, {U'\uFFFD', "uFFFD"}, {U'\U0001F600', "u1F600"}, {U'\U0010FFFF', "u10FFFF"}};
    for (const Row& r : rows) {
        EXPECT_EQ(CharacterTag(r.character), r.tag) << static_cast<unsigned>(r.character);
    }
    ASSERT_EQ(::mkdir(Path("out").c_str(), 0755), 0);
    EXPECT_EQ(StripFileName(Path("out"), "DejaVu Sans", U':'), Path("out/DejaVu Sansu003A.bmp"));
    EXPECT_EQ(PlainFileName(Path("out"), "DejaVu Sans", U':'), Path("out/DejaVu Sans_u003A.bmp"));
    // A digit is named by itself, as the window names it.
    EXPECT_EQ(StripFileName(Path("out"), "DejaVu Sans", U'7'), Path("out/DejaVu Sans7.bmp"));
    EXPECT_EQ(PlainFileName(Path("out"), "DejaVu Sans", U'7'), Path("out/DejaVu Sans_7.bmp"));
    // A face's characters that do not print (a bidi override, a line feed) are no part of a file name.
    EXPECT_EQ(PlainFileName(Path("out"), "Evil\u202Ex\ny", U'7'), Path("out/Evil_x_y_7.bmp"));

    WhiteCells();
    const Cells two(m_cellPointers.begin(), m_cellPointers.begin() + 2);
    ExportStrips(two, Path("out"), Face("F"), U"-\u00E9");
    ExportPlain(two, Path("out"), Face("F"), U"-\u00E9");
    EXPECT_EQ(Entries(Path("out")),
              (std::vector<std::string>{"F_u002D.bmp", "F_u00E9.bmp", "Fu002D.bmp", "Fu00E9.bmp"}));
}

// A strip of any cell is 8 wide and width × pages tall; strip row W·p + c is column c of page p, the
// page's bottom row in the most significant bit (strip column 0); rows below the cell are white. The
// strip turns back into the same cell. Heights that leave a part page are the ones that can go wrong.
TEST_F(Export, StripsOfAnyCellTurnBackIntoTheCell) {
    for (const CellGeometry g :
         {CellGeometry{1, 1}, CellGeometry{3, 10}, CellGeometry{5, 7}, CellGeometry{8, 8}, CellGeometry{9, 9},
          CellGeometry{18, 33}, CellGeometry{32, 64}, CellGeometry{256, 255}}) {
        SCOPED_TRACE(std::to_string(g.width) + "x" + std::to_string(g.height));
        TBitmap cell = WhiteImage(TPixelFormat::pf24bit, g.width, g.height);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                cell.SetPixel(x, y, (x * 5 + y * 3 + x * y) % 7 < 3 ? kBlack : kWhite);
            }
        }
        cell.SetPixel(g.width - 1, g.height - 1, kBlack);
        TBitmap strip = StripOf(cell, g);
        // From a cell in the format cells are drawn in too, byte for byte the same file.
        TBitmap drawnCell = cell;
        drawnCell.SetPixelFormat(TPixelFormat::pfDevice);
        ASSERT_EQ(image::EncodeBmp(StripOf(drawnCell, g)), image::EncodeBmp(strip));
        ASSERT_EQ(strip.Width(), kStripWidth);
        ASSERT_EQ(strip.Height(), StripHeight(g));
        ASSERT_EQ(StripHeight(g), g.width * ((g.height + 7) / 8));
        ASSERT_EQ(strip.PixelFormat(), TPixelFormat::pf1bit);
        for (int row = 0; row < strip.Height(); ++row) {
            for (int sx = 0; sx < kStripWidth; ++sx) {
                const int p = row / g.width;
                const int y = 8 * p + 7 - sx;
                const TColor expected = y < g.height ? cell.Pixel(row % g.width, y) : kWhite;
                ASSERT_EQ(strip.Pixel(sx, row), expected) << "strip " << sx << "," << row;
            }
        }
        TBitmap back;
        ReassembleStrip(strip, back, g);
        ASSERT_EQ(back.Width(), g.width);
        ASSERT_EQ(back.Height(), g.height);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                ASSERT_EQ(back.Pixel(x, y), cell.Pixel(x, y)) << "cell " << x << "," << y;
            }
        }
    }
}

TEST_F(Export, ReassembledDigitsAreSavedBesideTheStrip) {
    EXPECT_EQ(ReassembledFileName("/home/u/strips/Arial7.bmp"), "/home/u/strips/_Arial7.bmp");
    EXPECT_EQ(ReassembledFileName("/Arial7.bmp"), "/_Arial7.bmp");
    EXPECT_EQ(ReassembledFileName("Arial7.bmp"), "_Arial7.bmp");
    EXPECT_EQ(ReassembledFileName("a.b/c"), "a.b/_c");
}

TEST_F(Export, AHostileFaceNameWritesInsideTheDestination) {
    ASSERT_EQ(::mkdir(Path("dest").c_str(), 0755), 0);
    WhiteCells();
    ExportStrips(m_cellPointers, Path("dest"), Face("../x"));
    ExportPlain(m_cellPointers, Path("dest"), Face("a/../../b"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dest"});
    const std::vector<std::string> written = Entries(Path("dest"));
    ASSERT_EQ(written.size(), 20u);
    EXPECT_EQ(written.front(), ".._x0.bmp");
    EXPECT_EQ(written.back(), "a_.._.._b_9.bmp");
}

// The header of both forms, byte for byte.
TEST_F(Export, BothFormsWriteOneBitFilesWithTheFixedHeader) {
    DrawCells(16, 0);
    ExportStrips(m_cellPointers, m_folder.Path(), Face("F"));
    ExportPlain(m_cellPointers, m_folder.Path(), Face("F"));
    struct Form {
        std::string name;
        std::size_t fileSize;
        std::uint32_t width, height, dataSize;
    };
    const Form forms[] = {{"F4.bmp", kStripFileSize, 8, 72, 288}, {"F_4.bmp", kPlainFileSize, 18, 32, 128}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const std::string bytes = Content(Path(f.name));
        ASSERT_EQ(bytes.size(), f.fileSize);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        const std::uint32_t expected[] = {static_cast<std::uint32_t>(f.fileSize),
                                          0,
                                          62,
                                          40,
                                          f.width,
                                          f.height,
                                          0x00010001,
                                          0,
                                          f.dataSize,
                                          0,
                                          0,
                                          2,
                                          0,
                                          0,
                                          0x00FFFFFF};
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(U32(bytes, 2 + 4 * i), expected[i]) << "at byte " << 2 + 4 * i;
        }
    }
}

// One black pixel per cell, one cell per digit, so every strip must hold exactly its own pixel: a
// strip that kept anything of the previous digit shows a second bit.
TEST_F(Export, EachCellPixelLandsOnItsStripBit) {
    struct Row {
        int cellX, cellY; // -1: an all-white cell
        int stripRow, bit;
    };
    const Row rows[] = {
        {5, 0, 5, 0}, {5, 6, 5, 6},   {5, 7, 5, 7},   {0, 31, 54, 7}, {17, 24, 71, 0},
        {0, 0, 0, 0}, {17, 8, 35, 0}, {3, 15, 21, 7}, {9, 23, 45, 7}, {-1, -1, -1, -1},
    };
    WhiteCells();
    for (std::size_t n = 0; n < 10; ++n) {
        if (rows[n].cellX >= 0) {
            m_cells[n].SetPixel(rows[n].cellX, rows[n].cellY, kBlack);
        }
    }
    ExportStrips(m_cellPointers, m_folder.Path(), Face("F"));
    for (int n = 0; n < 10; ++n) {
        const Row& r = rows[n];
        SCOPED_TRACE("digit " + std::to_string(n) + ", cell (" + std::to_string(r.cellX) + ", " +
                     std::to_string(r.cellY) + ")");
        const std::string file = Content(Path("F" + std::to_string(n) + ".bmp"));
        ASSERT_EQ(file.size(), kStripFileSize);
        for (int row = 0; row < kStripHeight; ++row) {
            const unsigned expected = row == r.stripRow ? 0xFFu & ~(1u << r.bit) : 0xFFu;
            EXPECT_EQ(StripRowByte(file, row), expected) << "strip row " << row;
        }
        for (std::size_t i = kPixelData; i < kStripFileSize; i += 4) {
            EXPECT_EQ(file.substr(i + 1, 3), std::string(3, '\0')) << "padding at " << i;
        }
        EXPECT_EQ(m_cells[static_cast<std::size_t>(n)].PixelFormat(), TPixelFormat::pfDevice)
            << "the strip form leaves the cells alone";
    }
    // The first stored row is strip row 71, the last strip row 0.
    EXPECT_EQ(static_cast<unsigned char>(Content(Path("F4.bmp"))[62]), 0xFEu);
    EXPECT_EQ(static_cast<unsigned char>(Content(Path("F5.bmp"))[346]), 0xFEu);
}

TEST_F(Export, EachStripPixelLandsOnItsDigitPixel) {
    struct Row {
        int stripColumn, stripRow, x, y;
    };
    const Row rows[] = {
        {0, 54, 0, 31}, {7, 5, 5, 0},    {0, 5, 5, 7},   {7, 71, 17, 24},
        {7, 18, 0, 8},  {0, 35, 17, 15}, {3, 40, 4, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("strip (" + std::to_string(r.stripColumn) + ", " + std::to_string(r.stripRow) + ")");
        TBitmap strip = WhiteImage(TPixelFormat::pf1bit, kStripWidth, kStripHeight);
        strip.SetPixel(r.stripColumn, r.stripRow, kBlack);
        TBitmap digit;
        ReassembleStrip(strip, digit);
        ASSERT_EQ(digit.Width(), kCellWidth);
        ASSERT_EQ(digit.Height(), kCellHeight);
        EXPECT_EQ(digit.PixelFormat(), TPixelFormat::pfDevice);
        TBitmap expected = WhiteImage(TPixelFormat::pfDevice, kCellWidth, kCellHeight);
        expected.SetPixel(r.x, r.y, kBlack);
        EXPECT_EQ(FirstDifference(expected, digit), "");
    }
    // An all-black strip covers all of the digit.
    TBitmap black = WhiteImage(TPixelFormat::pf1bit, kStripWidth, kStripHeight);
    black.Canvas().Brush().Color = kBlack;
    black.Canvas().FillRect(black.Canvas().ClipRect());
    TBitmap digit;
    ReassembleStrip(black, digit);
    TBitmap allBlack = WhiteImage(TPixelFormat::pfDevice, kCellWidth, kCellHeight);
    allBlack.Canvas().Brush().Color = kBlack;
    allBlack.Canvas().FillRect(allBlack.Canvas().ClipRect());
    EXPECT_EQ(FirstDifference(allBlack, digit), "");
}

// Every digit of the pinned face, exported as strips, written, loaded and reassembled, gives back its
// cell pixel for pixel. The same directory serves every round, so the files are also replaced.
TEST_F(Export, StripsGiveBackEveryPixelOfEveryDigit) {
    using image::fsBold;
    using image::fsItalic;
    using image::fsUnderline;
    for (const std::int32_t size : {12, 16, 24, 30}) {
        for (const int style :
             {0, int{fsBold}, int{fsItalic}, int{fsUnderline}, fsBold | fsItalic | fsUnderline}) {
            DrawCells(size, static_cast<image::TFontStyles>(style));
            ExportStrips(m_cellPointers, m_folder.Path(), Face("DejaVu Sans"));
            for (int n = 0; n < 10; ++n) {
                const TBitmap& cell = m_cells[static_cast<std::size_t>(n)];
                ASSERT_NE(FirstDifference(WhiteImage(TPixelFormat::pfDevice, kCellWidth, kCellHeight), cell),
                          "")
                    << "digit " << n << " drew nothing at size " << size;
                TBitmap loaded;
                loaded.LoadFromFile(Path("DejaVu Sans" + std::to_string(n) + ".bmp"));
                ASSERT_EQ(loaded.PixelFormat(), TPixelFormat::pf1bit);
                TBitmap digit;
                ReassembleStrip(loaded, digit);
                EXPECT_EQ(FirstDifference(cell, digit), "")
                    << "digit " << n << ", size " << size << ", style " << style;
            }
        }
    }
    EXPECT_EQ(Entries().size(), 10u);
}

// A strip exported from a cell and reassembled is saved as that cell's plain file, byte for byte.
TEST_F(Export, AReassembledStripSavesAsThePlainFileOfItsCell) {
    for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
        for (const int style : {0, int{image::fsBold}, image::fsItalic | image::fsUnderline}) {
            DrawCells(16, static_cast<image::TFontStyles>(style), family);
            std::array<TBitmap, 10> plainCells = m_cells;
            const Cells plainPointers = CellsOf(plainCells);
            ExportPlain(plainPointers, m_folder.Path(), Face("P"));
            ExportStrips(m_cellPointers, m_folder.Path(), Face("S"));
            for (int n = 0; n < 10; ++n) {
                const std::string digit = std::to_string(n);
                TBitmap loaded;
                ASSERT_EQ(loaded.LoadFromFile(Path("S" + digit + ".bmp")), image::PixelData::Complete);
                TBitmap reassembled;
                ReassembleStrip(loaded, reassembled);
                SaveDigit(reassembled, Path("_S" + digit + ".bmp"));
                const std::string plain = Content(Path("P_" + digit + ".bmp"));
                EXPECT_EQ(plain.size(), kPlainFileSize);
                EXPECT_TRUE(Content(Path("_S" + digit + ".bmp")) == plain)
                    << family << ", style " << style << ", digit " << n;
            }
        }
    }
    // Colours other than black and white become one bit as the plain export makes them: a strip in 24
    // bits with a light and a dark grey.
    TBitmap strip = WhiteImage(TPixelFormat::pf24bit, kStripWidth, kStripHeight);
    strip.SetPixel(7, 0, 0x808080);
    strip.SetPixel(7, 1, 0x7F7F7F);
    TBitmap digit;
    ReassembleStrip(strip, digit);
    SaveDigit(digit, Path("grey.bmp"));
    m_cells.fill(digit);
    ExportPlain(m_cellPointers, m_folder.Path(), Face("G"));
    EXPECT_EQ(Content(Path("grey.bmp")), Content(Path("G_0.bmp")));
    TBitmap saved;
    saved.LoadFromFile(Path("grey.bmp"));
    EXPECT_EQ(saved.Pixel(0, 0), kWhite);
    EXPECT_EQ(saved.Pixel(1, 0), kBlack);
}

// The plain form converts the cells in place; what it writes loads back as the cells, and the one-bit
// cells still make strips that give them back.
TEST_F(Export, PlainFilesHoldTheCellsConvertedInPlace) {
    DrawCells(24, image::fsBold);
    const std::array<TBitmap, 10> drawn = m_cells;
    ExportPlain(m_cellPointers, m_folder.Path(), Face("F"));
    for (int n = 0; n < 10; ++n) {
        const TBitmap& cell = m_cells[static_cast<std::size_t>(n)];
        EXPECT_EQ(cell.PixelFormat(), TPixelFormat::pf1bit);
        EXPECT_EQ(FirstDifference(drawn[static_cast<std::size_t>(n)], cell), "") << n;
        const std::string name = Path("F_" + std::to_string(n) + ".bmp");
        ASSERT_EQ(Content(name).size(), kPlainFileSize);
        TBitmap loaded;
        loaded.LoadFromFile(name);
        EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf1bit);
        EXPECT_EQ(FirstDifference(cell, loaded), "") << n;
    }
    // A second export finds the cells one-bit and writes the same files again.
    const std::string before = Content(Path("F_8.bmp"));
    ExportPlain(m_cellPointers, m_folder.Path(), Face("F"));
    EXPECT_EQ(Content(Path("F_8.bmp")), before);

    ExportStrips(m_cellPointers, m_folder.Path(), Face("S"));
    for (int n = 0; n < 10; ++n) {
        TBitmap loaded;
        loaded.LoadFromFile(Path("S" + std::to_string(n) + ".bmp"));
        TBitmap digit;
        ReassembleStrip(loaded, digit);
        EXPECT_EQ(FirstDifference(drawn[static_cast<std::size_t>(n)], digit), "") << n;
    }
}

// The files made for a set hold what the window's export writes, under the same names, and leave the
// cells as drawn (the plain export converts them in place).
TEST_F(Export, FilesMadeForASetAreTheFilesTheExportWrites) {
    DrawCells(24, image::fsBold);
    const std::vector<base::FileContent> strips =
        StripFiles(m_cellPointers, m_folder.Path(), "S", U"0123456789");
    const std::vector<base::FileContent> plain = PlainFiles(m_cellPointers, m_folder.Path(), "P");
    EXPECT_EQ(m_cells[8].PixelFormat(), TPixelFormat::pfDevice);
    ExportStrips(m_cellPointers, m_folder.Path(), Face("S"));
    ExportPlain(m_cellPointers, m_folder.Path(), Face("P"));
    ASSERT_EQ(strips.size(), 10u);
    ASSERT_EQ(plain.size(), 10u);
    for (int n = 0; n < 10; ++n) {
        const auto at = static_cast<std::size_t>(n);
        EXPECT_EQ(strips[at].path, StripFileName(m_folder.Path(), "S", test_support::Digit(n)));
        EXPECT_EQ(plain[at].path, PlainFileName(m_folder.Path(), "P", test_support::Digit(n)));
        const auto text = [](const base::FileContent& file) {
            return std::string(file.bytes.begin(), file.bytes.end());
        };
        EXPECT_EQ(text(strips[at]), Content(strips[at].path)) << n;
        EXPECT_EQ(text(plain[at]), Content(plain[at].path)) << n;
    }
}

TEST_F(Export, TheColourTableOfTheFileDecidesTheDigitsColours) {
    DrawCells(16, 0);
    ExportStrips(m_cellPointers, m_folder.Path(), Face("F"));
    std::string bytes = Content(Path("F3.bmp"));
    bytes.replace(54, 8, std::string("\xFF\xFF\xFF\0\0\0\0\0", 8)); // white then black
    Write(Path("inverted.bmp"), bytes);
    TBitmap loaded;
    loaded.LoadFromFile(Path("inverted.bmp"));
    TBitmap digit;
    ReassembleStrip(loaded, digit);
    TBitmap inverted = m_cells[3];
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            inverted.SetPixel(x, y, inverted.Pixel(x, y) == kBlack ? kWhite : kBlack);
        }
    }
    EXPECT_EQ(FirstDifference(inverted, digit), "");
}

TEST_F(Export, StripFilesThatCannotBeLoadedFailWithTheLoadersText) {
    DrawCells(16, 0);
    ExportStrips(m_cellPointers, m_folder.Path(), Face("F"));
    const std::string strip = Content(Path("F0.bmp"));
    std::string notBmp = strip;
    notBmp[0] = 'X';
    std::string huge = strip;
    huge.replace(18, 4, std::string("\x70\x11\x01\0", 4)); // 70000 columns
    struct Row {
        std::string name, bytes, text;
    };
    const Row rows[] = {
        {"not.bmp", notBmp, base::kInvalidBitmap},
        {"huge.bmp", huge, base::kInvalidBitmap},
        {"short.bmp", strip.substr(0, 10), base::kStreamReadError},
        {"header.bmp", strip.substr(0, 30), base::kStreamReadError},
        {"table.bmp", strip.substr(0, 58), base::kStreamReadError},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Write(Path(r.name), r.bytes);
        TBitmap loaded;
        EXPECT_EQ(FailureText([&] { loaded.LoadFromFile(Path(r.name)); }), r.text);
    }
    TBitmap loaded;
    EXPECT_EQ(FailureText([&] { loaded.LoadFromFile(m_folder.Path()); }),
              "Cannot open file " + m_folder.Path());
}

// What a loaded image of another size gives: the bands read what lies inside it and white elsewhere,
// and the digit keeps its pixel format and is written all over.
TEST_F(Export, ImagesOfOtherSizesGiveADefinedDigit) {
    DrawCells(16, image::fsBold);
    ExportPlain(m_cellPointers, m_folder.Path(), Face("F"));
    ExportStrips(m_cellPointers, m_folder.Path(), Face("S"));
    Write(Path("empty.bmp"), "");
    const std::string strip = Content(Path("S6.bmp"));
    Write(Path("cut.bmp"), strip.substr(0, 200)); // strip rows 71 … 38 only

    std::vector<TBitmap> images;
    for (const char* name : {"F_6.bmp", "empty.bmp", "cut.bmp"}) {
        images.emplace_back().LoadFromFile(Path(name));
    }
    ASSERT_TRUE(images[1].Empty());
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {4, 10}, {8, 71}, {9, 72}, {16, 80}}) {
        TBitmap& b = images.emplace_back(WhiteImage(TPixelFormat::pf24bit, w, h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                b.SetPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? kBlack : kWhite);
            }
        }
    }
    for (const TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf24bit, TPixelFormat::pfDevice}) {
        for (const TBitmap& image : images) {
            TBitmap digit = WhiteImage(format, kCellWidth, kCellHeight);
            digit.Canvas().Brush().Color = kBlack;
            digit.Canvas().FillRect(digit.Canvas().ClipRect());
            TBitmap expected = WhiteImage(TPixelFormat::pfDevice, kCellWidth, kCellHeight);
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    expected.SetPixel(x, y, ExpectedDigitPixel(image, x, y));
                }
            }
            TBitmap loaded = image;
            ReassembleStrip(loaded, digit);
            EXPECT_EQ(digit.PixelFormat(), format);
            EXPECT_EQ(FirstDifference(expected, digit), "") << image.Width() << " x " << image.Height();
        }
    }
    // A strip cut short still gives back its complete bottom band.
    TBitmap cut = images[2];
    TBitmap digit;
    ReassembleStrip(cut, digit);
    for (int y = 24; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            EXPECT_EQ(digit.Pixel(x, y), m_cells[6].Pixel(x, y)) << x << ", " << y;
        }
    }
}

// A digit whose file cannot be created stops the export there: earlier files stay, later digits are
// not written, no temporary file is left, and in the plain form the later cells stay unconverted.
TEST_F(Export, AFailureStopsAtTheFailingDigit) {
    constexpr int kFailing = 3;
    struct Form {
        const char* name;
        std::function<void(const Cells&, const std::string&, const std::function<std::string()>&)> Run;
        std::function<std::string(const std::string&, const std::string&, int)> FileName;
        std::size_t fileSize;
    };
    const Form forms[] = {
        {"strips", [](const Cells& c, const std::string& d, const auto& f) { ExportStrips(c, d, f); },
         [](const std::string& d, const std::string& f, int n) {
             return StripFileName(d, f, test_support::Digit(n));
         },
         kStripFileSize},
        {"plain", [](const Cells& c, const std::string& d, const auto& f) { ExportPlain(c, d, f); },
         [](const std::string& d, const std::string& f, int n) {
             return PlainFileName(d, f, test_support::Digit(n));
         },
         kPlainFileSize}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        DrawCells(16, 0);
        const std::string dest = Path(f.name);
        ASSERT_EQ(::mkdir(dest.c_str(), 0755), 0);
        const std::string blocked = f.FileName(dest, "F", kFailing);
        ASSERT_EQ(blocked, dest + "/" + (f.fileSize == kStripFileSize ? "F3.bmp" : "F_3.bmp"));
        ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);

        EXPECT_EQ(FailureText([&] { f.Run(m_cellPointers, dest, Face("F")); }),
                  "Cannot create file " + blocked);
        std::vector<std::string> expected;
        for (int n = 0; n < kFailing; ++n) {
            const std::string name = f.FileName(dest, "F", n);
            EXPECT_EQ(Content(name).size(), f.fileSize) << name;
        }
        for (int n = 0; n <= kFailing; ++n) {
            expected.push_back(f.FileName(dest, "F", n).substr(dest.size() + 1));
        }
        EXPECT_EQ(Entries(dest), expected) << "later digits are not written, no temporary file stays";
        for (int n = 0; n < 10; ++n) {
            const bool converted = f.fileSize == kPlainFileSize && n <= kFailing;
            EXPECT_EQ(m_cells[static_cast<std::size_t>(n)].PixelFormat(),
                      converted ? TPixelFormat::pf1bit : TPixelFormat::pfDevice)
                << n;
        }
    }
    // A destination in a missing directory fails at the first digit.
    const std::string missing = Path("missing/");
    EXPECT_EQ(FailureText([&] { ExportStrips(m_cellPointers, missing, Face("F")); }),
              "Cannot create file " + missing + "F0.bmp");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"plain", "strips"}));
}

// The face name is asked for each file: a picker that changes between files names each file anew.
// Files already there are replaced.
TEST_F(Export, TheFaceNameIsReadAfreshForEachFile) {
    WhiteCells();
    Write(Path("B1.bmp"), "old");
    char next = 'A';
    const auto changing = [&next] {
        return std::string(1, next++);
    };
    ExportStrips(m_cellPointers, m_folder.Path(), changing);
    ExportPlain(m_cellPointers, m_folder.Path(), changing);
    std::vector<std::string> expected;
    for (int n = 0; n < 10; ++n) {
        expected.push_back(std::string(1, static_cast<char>('A' + n)) + std::to_string(n) + ".bmp");
        expected.push_back(std::string(1, static_cast<char>('K' + n)) + "_" + std::to_string(n) + ".bmp");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Content(Path("B1.bmp")).size(), kStripFileSize);
}

} // namespace
} // namespace glyphs
