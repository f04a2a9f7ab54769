// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fonts {

// The faces of the font files a run was given, read by FreeType alone, so that a run whose faces all
// come from its files draws them without starting the system's font configuration (on Linux that is
// fontconfig reading some forty configuration files and its caches: most of a small run's time).
//
// The files are read as fontconfig reads a file it is given: each face's family names in its order (the
// Microsoft names first, then Unicode, then Macintosh; the WWS family, the typographic family, then the
// family; English first), its slant from its style names or FreeType's flags, and its weight and width
// from the OS/2 table; where several faces have the family and style, the match prefers the newer font
// revision, then the earlier face, as fontconfig's does. A bitmap-only face (PCF, BDF, an sfnt of
// strikes alone) has FreeType's family name and its bold and italic flags. What these rules do not
// settle for certain is not guessed at: Read gives nothing for a file outside them, so that the caller
// asks the system as before.
//
// A family the files hold is drawn from them alone, never from another face of the system's that has the
// same name: Draw says which faces draw a style and what of the style is made up.
class FontFileFaces {
public:
    // One face of one file.
    struct Face {
        std::string path;
        int index = 0;
        std::vector<std::string> families; // fontconfig's order; the first is the face's family
        std::vector<bool> english;         // per family name: whether it is an English name
        double weight = 0;                 // fontconfig's scale: regular 80, medium 100, bold 200
        int slant = 0;                     // roman 0, italic 100, oblique 110
        int width = 100;                   // normal 100
        long revision = 0;                 // the head table's font revision
        bool bitmap = false;               // fixed bitmap sizes only
    };

    // How the files draw a family in a style: the face, or for a bitmap family every face of its strikes
    // in that style (X fonts keep each size in a file of their own), and the styles made up from them
    // (FreeType's emboldening and slant for an outline face, the strike overstruck or sheared).
    struct Drawn {
        std::vector<const Face*> faces;
        bool emboldened = false;
        bool slanted = false;
        bool operator==(const Drawn&) const = default;
    };

    // Every face of every file; nothing when a file cannot be opened by FreeType or holds a face that
    // is neither a plain scalable sfnt face with Unicode or ASCII family names and an OS/2 table nor a
    // bitmap-only face (variable fonts, Type 1 fonts and the like are left to the system). Throws
    // base::Failure "Not a whole font file" for a font cut short (CheckWholeFontFile).
    static std::optional<FontFileFaces> Read(const std::vector<std::string>& paths);

    // The family of the first face of the first file.
    const std::string& FirstFamily() const;

    // The family a face name given by the user names (compared without regard to ASCII case and
    // blanks), spelt as the files spell it (the spelling first in byte order where they differ);
    // nothing when no face has it as an English family name, or the name is not ASCII.
    std::optional<std::string> Family(const std::string& name) const;

    // The faces that draw family (matched as Family matches) in that style. A face is bold from OS/2
    // weight class 600 on and italic when it slants. Of the faces the style can be drawn from (a regular
    // face for any style, a bold or italic one only for a style that has it) the nearest wins: a face
    // with the slant asked for before one with the weight, then the nearest slant, weight and width and
    // the newest revision, as fontconfig's match prefers them; what it lacks is made up. Nothing when
    // the files hold no such face (an oblique face alone cannot draw upright): the caller refuses the
    // style, since the system's face of that name would be another face.
    std::optional<Drawn> Draw(const std::string& family, bool bold, bool italic) const;

    // The styles the files hold family in, regular first, then bold, italic and bold italic.
    struct Style {
        bool bold = false;
        bool italic = false;
        bool operator==(const Style&) const = default;
    };
    std::vector<Style> Styles(const std::string& family) const;

    const std::vector<Face>& Faces() const { return m_faces; }

private:
    std::vector<Face> m_faces;
};

} // namespace fonts
