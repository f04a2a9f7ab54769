// SPDX-License-Identifier: MIT
#pragma once

// What each option of the command table does with its value: the readers of option values (a size, a
// cell, a range of characters, a choice among names) and the setters of plain options. Each throws
// InvalidValue for a value it cannot take. command_table.cpp names them in its rows.

#include "cli/command_table.h"
#include "cli/options.h"
#include "image/bitmap.h"

#include <string>
#include <type_traits>

namespace cli {

void SetSize(Command& command, const std::string& value);
void SetOffset(Command& command, const std::string& value);
void SetDpi(Command& command, const std::string& value);
void SetCell(Command& command, const std::string& value);
void SetCharacters(Command& command, const std::string& value);
void SetRange(Command& command, const std::string& value);
void SetAdvance(Command& command, const std::string& value);
void SetRenderer(Command& command, const std::string& value);
void SetText(Command& command, const std::string& value);
void SetCharactersFile(Command& command, const std::string& value);
void SetForm(Command& command, const std::string& value);
void SetLayout(Command& command, const std::string& value);
void SetRotation(Command& command, const std::string& value);
void SetName(Command& command, const std::string& value);
void SetFit(Command& command, const std::string& value);
// --fit centres too, at its own size, whichever comes first.
void SetCentre(Command& command, const std::string& value);

// image's: how the pictures become one bit (pictures::PictureSettings).
void SetPictureSize(Command& command, const std::string& value);
void SetPictureScale(Command& command, const std::string& value);
void SetPictureAlign(Command& command, const std::string& value);
void SetPictureBackground(Command& command, const std::string& value);
void SetPictureRotation(Command& command, const std::string& value);
void SetPictureFlip(Command& command, const std::string& value);
void SetPictureThreshold(Command& command, const std::string& value);
void SetPictureDither(Command& command, const std::string& value);
void SetPictureForm(Command& command, const std::string& value);

// Plain options: a field of the command set from the option, whatever its part.

// The part of the command a field lies in: the command itself, its export options or its preview options.
template <class Part>
Part& PartOf(Command& command) {
    if constexpr (std::is_same_v<Part, Command>) {
        return command;
    } else if constexpr (std::is_base_of_v<Part, ExportOptions>) {
        return command.exportOptions; // its own fields, or the export settings' it holds
    } else {
        return command.preview;
    }
}

template <class Member>
struct MemberOf;
template <class Part, class Field>
struct MemberOf<Field Part::*> {
    using Owner = Part;
};

// --name VALUE: the field holds the value (the last one given).
template <auto kField>
void Store(Command& command, const std::string& value) {
    PartOf<typename MemberOf<decltype(kField)>::Owner>(command).*kField = value;
}

// --name VALUE, may be repeated: each value is added to the list.
template <auto kField>
void Append(Command& command, const std::string& value) {
    (PartOf<typename MemberOf<decltype(kField)>::Owner>(command).*kField).push_back(value);
}

// --name: the flag is raised.
template <auto kField>
void Raise(Command& command, const std::string&) {
    PartOf<typename MemberOf<decltype(kField)>::Owner>(command).*kField = true;
}

template <image::TFontStyles kStyle>
void AddStyle(Command& command, const std::string&) {
    command.exportOptions.state.style |= kStyle;
}

} // namespace cli
