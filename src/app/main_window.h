// SPDX-License-Identifier: MIT
#pragma once

// The window's design names, kept as designed (members and objectName) so the design, the tests and
// the window speak of the same control. The core uses plain names for the same things.
//   TfMain (objectName fMain)  the main window: three pages in a fixed client area of 447 x 163
//   PageControl1               the page control; TabSheet1..TabSheet3 are its pages
//   TabSheet1                  page 1: the font, the ten digit cells and their export
//   TabSheet2                  page 2: a page strip loaded back into its digit
//   TabSheet3                  page 3: about (Label2, Label6, Label3 and Label4/Edit1, Label5/Edit2)
//   FontCombo                  the font picker on page 1; CreateFontCombo builds it anew
//   AddFont                    the button that registers font files for the run (AddFontClick)
//   OpenDialog1                the file dialog AddFontClick opens; it keeps its last filter and file
//   gbStile                    the "Style" group box around cb1..cb3
//   cb1, cb2, cb3              the bold, italic and underline boxes; each runs cb1Click, which sets NumStyle
//   Label10                    the caption of seFontS
//   seFontS                    the font size field (a spin edit); seFontSChange redraws the cells
//   PNum                       the white panel holding the ten cells and the lines between them
//   Image0..Image9 (Images)    the ten 18 x 32 digit cells, one per digit
//   Shape1..Shape9             the one-pixel black lines between the cells
//   InkMark0..InkMark9         a red bar above each cell that lost ink, stayed blank or has no glyph in
//   (InkMarks)                 the face, its tooltip (and the cell's) the command line's warning
//   bUp, bDown                 move the digits one pixel up (OffsetY - 1) and down (OffsetY + 1)
//   bRight ("<")               moves the digits one pixel left (OffsetX - 1): the name is the design's
//   bLeft (">")                moves the digits one pixel right (OffsetX + 1): the name is the design's
//   deDestin                   the folder field: where bCreate writes the files
//   Label1                     the caption of deDestin
//   bCreate                    writes the ten cells as files: page strips on Yes, plain cells otherwise
//   Revers                     page 2's picture: the digit reassembled from the loaded strip
//   ReversMark                 a red bar under Revers when the loaded file is no whole page strip
//   FilenameEdit1              the strip's file field; FilenameEdit1AfterDialog loads the strip into Revers
//   saveImg                    saves Revers beside its strip, "_" before the name; enabled by the first load
//   Edit1, Edit2               read-only fields on page 3: the messenger number and the e-mail address
//   FormCreate                 the creation handler: offsets and style to zero, cells drawn, picker built
//   FormClose                  the close handler: unregisters the run's font files, posts one notice
//   fcbMeChange                the picker's change handler: redraws the cells
//   DrawNumbers                redraws the ten cells from drawingState
//   OffsetX, OffsetY, NumStyle the nudges and the style set of the drawing state
//   FontFiles                  the font files registered during the run, in order

#include "base/failure.h"
#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fonts {
class FontTable;
class TextRenderer;
} // namespace fonts

namespace app {

class Dialogs;
class TDirectoryEdit;
class TFontComboBox;
class TFilenameEdit;
class TImage;
class TPageControl;
class TProblemMark;
class TSpinEdit;

// The main window: three pages, every control at its designed place under its designed name (also its
// objectName), and the handlers of the digit previews. The handlers are thin: they read the controls,
// call the core and show the result.
class TfMain : public QWidget {
    Q_OBJECT
public:
    // Builds the window from its layout with every control at its start value.
    TfMain(Dialogs& dialogs, fonts::TextRenderer& renderer, fonts::FontTable& fontTable,
           QWidget* parent = nullptr);

    // The creation event: runs FormCreate through the failure guard. Called once, after construction
    // and before the window is first shown.
    void DoCreate();
    ~TfMain() override;

    // The drawing state of the digit previews. Its face and size are the picker's and the size field's,
    // as DrawNumbers last read them; the offsets and the style are kept in it under their own names.
    glyphs::DrawingState drawingState;
    std::int8_t& OffsetX = drawingState.offsetX;
    std::int8_t& OffsetY = drawingState.offsetY;
    image::TFontStyles& NumStyle = drawingState.style;
    // The font picker, created by CreateFontCombo; null until then.
    TFontComboBox* FontCombo = nullptr;
    // The font files registered during the run, in the order of registration.
    std::vector<std::string> FontFiles;

    // A control the window owns, by its designed name; null when there is none.
    QWidget* FindControl(const QString& name) const;

    // Left and top that centre a window of this size on the desktop (all monitors together).
    static QPoint CentredPosition(const QRect& desktop, const QSize& window);

    // Handlers, public so tests can drive them as the events would.
    void FormCreate();
    void seFontSChange();
    void cb1Click();
    void bUpClick();
    void bDownClick();
    void bRightClick();
    void bLeftClick();
    void fcbMeChange();
    void bCreateClick();
    void FilenameEdit1AfterDialog(std::string& Name, bool& Action);
    void saveImgClick();
    void AddFontClick();
    void FormClose();

    // Runs a handler: a failure ends it, the failure box shows its text, and the window goes on.
    // True when the handler ran to its end.
    template <class Handler>
    bool Guarded(Handler&& handler) {
        const std::optional<base::FailureReport> failure = base::RunGuarded(std::forward<Handler>(handler));
        if (failure) {
            ShowFailure(failure->Text());
        }
        return !failure;
    }

protected:
    // Redraws the ten cells from the drawing state.
    virtual void DrawNumbers();
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void BuildPage1(QWidget* page);
    void BuildPage2(QWidget* page);
    void BuildPage3(QWidget* page);
    void SetTabOrder();
    void Wire();
    // Connects a signal of sender to a handler that runs through the failure guard.
    template <class Sender, class Signal>
    void ConnectGuarded(Sender* sender, Signal signal, void (TfMain::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    }
    void CreateFontCombo();
    std::string FontName() const;
    // The bitmaps of the ten cells' pictures.
    glyphs::Cells CellBitmaps();
    void ShowFailure(const char* message);

    Dialogs& m_dialogs;
    fonts::TextRenderer& m_renderer;
    fonts::FontTable& m_fontTable;
    // What OpenDialog1 keeps between uses: the filter and the first file of the last confirmed choice.
    int m_fontDialogFilter = 0;
    std::string m_fontDialogFileName;
    std::string m_shownStrip; // the file whose digit Revers shows

public:
    // The controls, under their designed names.
    TPageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QPushButton* AddFont = nullptr;
    QGroupBox* gbStile = nullptr;
    QCheckBox* cb1 = nullptr;
    QCheckBox* cb2 = nullptr;
    QCheckBox* cb3 = nullptr;
    QLabel* Label10 = nullptr;
    QWidget* PNum = nullptr;
    std::array<TImage*, glyphs::kDigits.size()> Images{};
    std::array<TProblemMark*, glyphs::kDigits.size()> InkMarks{};
    QPushButton* bUp = nullptr;
    TSpinEdit* seFontS = nullptr;
    QPushButton* bDown = nullptr;
    QPushButton* bRight = nullptr;
    QPushButton* bLeft = nullptr;
    TDirectoryEdit* deDestin = nullptr;
    QPushButton* bCreate = nullptr;
    QLabel* Label1 = nullptr;
    TImage* Revers = nullptr;
    TProblemMark* ReversMark = nullptr;
    TFilenameEdit* FilenameEdit1 = nullptr;
    QPushButton* saveImg = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit2 = nullptr;
};

} // namespace app
