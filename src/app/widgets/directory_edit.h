// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/browse_field.h"

namespace app {

// Where the directory chooser starts for the field's text: the text itself when it names an existing
// directory, else the root "/" (the stand-in for the current drive's root).
QString DirectoryChooserStart(const QString& text);

// A chosen directory as the field shows it: without a final "/", except the root "/" itself.
QString WithoutFinalSeparator(const QString& path);

// The destination field: editable text whose browse cycle opens the "Select Directory" chooser. OK puts
// the chosen directory into the text, Cancel leaves it; either way the focus returns to the text. The
// text is used as typed: nothing is added to it or checked.
class TDirectoryEdit : public BrowseField {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);

protected:
    void BrowseWith(Dialogs& dialogs) override;
};

} // namespace app
