// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/browse_field.h"

#include <functional>
#include <string>

namespace app {

// Whether a name may prepare the open-file dialog: it holds none of < > " [ ] |. ("/" only separates
// the parts, so the last part never holds one.)
bool IsValidFileName(const QString& name);

// The first word of a text read like a command line: leading blanks (characters up to and including
// the space, tabs among them) are skipped; a run in double quotes belongs to the word without its
// quotes, and a quote left open runs to the end; the word ends at the first blank outside quotes.
QString FirstCommandLineWord(const QString& text);

// The strip file field: editable text whose browse cycle opens the "Browse" open-file dialog.
//
// The cycle: the current name is FileName(). When it is a valid file name it prepares the dialog: an
// existing directory part becomes the dialog's folder, a name ending in "/" is emptied, and the name
// fills the dialog's file-name box; otherwise the box keeps what it held at the previous use. After
// the dialog (confirmed: name = the chosen file's full path, action = true; cancelled: name = the
// current name, action = false) the focus returns to the text and OnAfterDialog runs. When it returns
// true and leaves action true, the text becomes name, in double quotes when it holds a space and does
// not already begin with one, and the next dialog opens in that file's folder.
class TFilenameEdit : public BrowseField {
    Q_OBJECT
public:
    explicit TFilenameEdit(QWidget* parent = nullptr);

    // The text when it names an existing file, else the text's first word (FirstCommandLineWord).
    QString FileName() const;

    // Runs after every browse dialog, confirmed or cancelled, and may change name and action (UTF-8).
    // Returns false when the handler failed: the cycle then ends and the text stays.
    std::function<bool(std::string& name, bool& action)> OnAfterDialog;

protected:
    void BrowseWith(Dialogs& dialogs) override;

private:
    // What the dialog keeps from one use to the next.
    std::string m_dialogDirectory;
    std::string m_dialogFileName;
};

} // namespace app
