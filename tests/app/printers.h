// SPDX-License-Identifier: MIT
#pragma once

#include "app/dialogs.h"

#include <QString>
#include <ostream>

// Lets GoogleTest show these values readably in failure messages.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace app {

inline void PrintTo(QuestionAnswer answer, std::ostream* out) {
    switch (answer) {
    case QuestionAnswer::Yes:
        *out << "Yes";
        return;
    case QuestionAnswer::No:
        *out << "No";
        return;
    case QuestionAnswer::Cancel:
        *out << "Cancel";
        return;
    }
    *out << "QuestionAnswer(" << static_cast<int>(answer) << ')';
}

} // namespace app
