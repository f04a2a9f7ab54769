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
// revision, then the earlier face, as fontconfig's does. What these rules do not settle for certain is
// not guessed at: Read gives nothing for a file outside them, and Find nothing for a style the files
// have no face of, so that the caller asks the system as before.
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
    };

    // Every face of every file; nothing when a file cannot be opened by FreeType or holds a face that
    // is not a plain scalable sfnt face with Unicode or ASCII family names and an OS/2 table (variable
    // fonts, bitmap fonts, Type 1 fonts and the like are left to the system).
    static std::optional<FontFileFaces> Read(const std::vector<std::string>& paths);

    // The family of the first face of the first file.
    const std::string& FirstFamily() const;

    // The family a face name given by the user names (compared without regard to ASCII case and
    // blanks), spelt as the files spell it (the spelling first in byte order where they differ);
    // nothing when no face has it as an English family name, or the name is not ASCII.
    std::optional<std::string> Family(const std::string& name) const;

    // The face that draws family (matched as Family matches) in that style: a face of regular or bold
    // weight (OS/2 weight class 400 or 700), upright or italic, of normal width, as asked. Nothing when
    // the files have no such face: the system may have a nearer one, or make the style up.
    const Face* Find(const std::string& family, bool bold, bool italic) const;

    const std::vector<Face>& Faces() const { return m_faces; }

private:
    std::vector<Face> m_faces;
};

} // namespace fonts
