#pragma once

#include "app/dialogs.h"

#include <QString>
#include <ostream>

// Lets GoogleTest show these values readably in failure messages.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace app {

inline void PrintTo(TQuestionAnswer answer, std::ostream* out) {
    switch (answer) {
    case TQuestionAnswer::Yes:
        *out << "Yes";
        return;
    case TQuestionAnswer::No:
        *out << "No";
        return;
    case TQuestionAnswer::Cancel:
        *out << "Cancel";
        return;
    }
    *out << "TQuestionAnswer(" << static_cast<int>(answer) << ')';
}

} // namespace app
