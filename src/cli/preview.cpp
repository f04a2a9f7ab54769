#include "cli/preview.h"

#include "glyphs/byte_layouts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace cli {

namespace {

constexpr std::string_view kUpperHalf = "\u2580";
constexpr std::string_view kLowerHalf = "\u2584";
constexpr std::string_view kFullBlock = "\u2588";
constexpr std::string_view kRule = "\u2500";
constexpr std::string_view kFaint = "\x1b[2m";
constexpr std::string_view kPlain = "\x1b[0m";

int TerminalColumns([[maybe_unused]] std::FILE* out) {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
    if (GetConsoleScreenBufferInfo(handle, &info) != 0) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
#else
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
#endif
    return 0;
}

bool IsTerminal(std::FILE* out) {
#ifdef _WIN32
    return _isatty(_fileno(out)) != 0;
#else
    return isatty(fileno(out)) != 0;
#endif
}

// The ink of one cell, row by row.
class Ink {
public:
    Ink(const image::TBitmap& cell, const glyphs::CellGeometry& geometry)
        : m_rows(glyphs::CellBytes(cell, geometry, glyphs::ByteLayout::RowMsb)),
          m_rowBytes(glyphs::LineByteCount(geometry, glyphs::ByteLayout::RowMsb)), m_height(geometry.height) {
    }

    bool At(int x, int y) const {
        return y < m_height &&
               (m_rows[static_cast<std::size_t>(y) * m_rowBytes + static_cast<std::size_t>(x / 8)] &
                (0x80 >> (x % 8))) != 0;
    }

private:
    std::vector<std::uint8_t> m_rows;
    std::size_t m_rowBytes;
    int m_height;
};

} // namespace

Terminal TerminalOf(std::FILE* out) {
    Terminal terminal;
    terminal.isTerminal = IsTerminal(out);
    const char* term = std::getenv("TERM");
    terminal.dim = terminal.isTerminal && std::getenv("NO_COLOR") == nullptr &&
                   !(term != nullptr && std::string_view(term) == "dumb");
    const char* columns = std::getenv("COLUMNS");
    int given = 0;
    if (columns != nullptr) {
        const std::string_view text(columns);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), given);
        if (error != std::errc() || end != text.data() + text.size()) {
            given = 0;
        }
    }
    if (given <= 0 && terminal.isTerminal) {
        given = TerminalColumns(out);
    }
    terminal.columns = given > 0 ? given : 80;
    return terminal;
}

std::string PreviewText(const glyphs::Cells& cells, const glyphs::CellGeometry& geometry,
                        const PreviewOptions& options, int columns, bool dim) {
    const std::size_t perBand = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(columns, 0) + 1) /
                                                             static_cast<std::size_t>(geometry.width + 1));
    const int rowsPerLine = options.ascii ? 1 : 2;
    std::string text;
    for (std::size_t first = 0; first < cells.size(); first += perBand) {
        const std::size_t end = std::min(cells.size(), first + perBand);
        std::vector<Ink> band;
        for (std::size_t n = first; n < end; ++n) {
            band.emplace_back(*cells[n], geometry);
        }
        if (first > 0) {
            text += '\n';
        }
        for (int y = 0; y < geometry.height; y += rowsPerLine) {
            if (options.pages && y > 0 && y % 8 == 0) {
                text += dim ? kFaint : "";
                for (std::size_t n = 0; n < band.size(); ++n) {
                    text += n > 0 ? " " : "";
                    for (int x = 0; x < geometry.width; ++x) {
                        text += options.ascii ? "-" : kRule;
                    }
                }
                text += dim ? kPlain : "";
                text += '\n';
            }
            for (std::size_t n = 0; n < band.size(); ++n) {
                text += n > 0 ? " " : "";
                for (int x = 0; x < geometry.width; ++x) {
                    const bool upper = band[n].At(x, y);
                    if (options.ascii) {
                        text += upper ? '#' : '.';
                        continue;
                    }
                    const bool lower = band[n].At(x, y + 1);
                    text += upper && lower ? kFullBlock : upper ? kUpperHalf : lower ? kLowerHalf : " ";
                }
            }
            text += '\n';
        }
    }
    return text;
}

} // namespace cli
