// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include "app/dialogs.h"
#include "app/page_control.h"
#include "app/picture_control.h"
#include "app/widgets/character_height.h"
#include "app/widgets/contrast.h"
#include "app/widgets/directory_edit.h"
#include "app/widgets/filename_edit.h"
#include "app/widgets/font_combo.h"
#include "app/widgets/group_box.h"
#include "app/widgets/problem_mark.h"
#include "app/widgets/spin_edit.h"
#include "fonts/font_table.h"
#include "fonts/text_renderer.h"
#include "glyphs/draw_cells.h"
#include "glyphs/export.h"
#include "glyphs/reassembly.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <filesystem>
#include <system_error>
#include <utility>

#ifndef DIGITSTRIP_CONTACT_ICQ
#define DIGITSTRIP_CONTACT_ICQ "-"
#endif
#ifndef DIGITSTRIP_CONTACT_EMAIL
#define DIGITSTRIP_CONTACT_EMAIL "-"
#endif

namespace app {

namespace {

constexpr int kClientWidth = 447;
constexpr int kClientHeight = 163;
constexpr int kCellWidth = glyphs::kDefaultCell.width;
constexpr int kCellHeight = glyphs::kDefaultCell.height;
// The designed face and the character heights of its 8 and 16 points at 96 pixels per inch.
constexpr const char* kDesignedFace = "MS Sans Serif";
constexpr int kWindowFontHeight = 11;
constexpr int kPanelFontHeight = 21;

template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label sizes itself to its text.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                         int height) {
    return Place(new QPushButton(text, parent), name, left, top, width, height);
}

// A read-only field that looks like a label but lets the value be selected and copied: no frame, the
// page showing through, and its text on the same rows as a label's placed at the same top. (A line
// edit centres its text and keeps a pixel above it; aligned to the top with that pixel taken back, its
// text starts at its top edge, as a label's does.)
QLineEdit* PlaceValue(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* edit = Place(new QLineEdit(text, parent), name, left, top, 121, 17);
    edit->setReadOnly(true);
    edit->setFrame(false);
    QPalette clear = edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(clear);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edit->setTextMargins(0, -1, 0, 0);
    edit->setCursorPosition(0);
    return edit;
}

// The destination's start text: the user's home directory with a final separator.
QString StartDestination() {
    return QDir::homePath() + "/";
}

// Repaints the cells when it goes, whether the work on their bitmaps ran to its end or failed.
class RepaintCells {
public:
    explicit RepaintCells(const std::array<TImage*, glyphs::kDigits.size()>& images) : m_images(images) {}
    ~RepaintCells() {
        for (TImage* image : m_images) {
            image->Changed();
        }
    }
    RepaintCells(const RepaintCells&) = delete;
    RepaintCells& operator=(const RepaintCells&) = delete;

private:
    const std::array<TImage*, glyphs::kDigits.size()>& m_images;
};

} // namespace

TfMain::TfMain(Dialogs& dialogs, fonts::TextRenderer& renderer, fonts::FontTable& fontTable, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_renderer(renderer), m_fontTable(fontTable) {
    drawingState.dpi = renderer.Dpi();
    setObjectName("fMain");
    setWindowTitle("digitstrip");
    BuildLayout();
    SetTabOrder();
    Wire();
}

void TfMain::DoCreate() {
    Guarded([this] { FormCreate(); });
}

TfMain::~TfMain() = default;

void TfMain::BuildLayout() {
    // The window's font is measured from its own height down; the panel's from the window's size scaled,
    // which lands next to its answer.
    setFont(FontWithCharacterHeight(kDesignedFace, kWindowFontHeight, kWindowFontHeight));
    // A fixed frame: the client area keeps its designed size.
    setFixedSize(kClientWidth, kClientHeight);

    PageControl1 = Place(new TPageControl(this), "PageControl1", 0, 0, kClientWidth, kClientHeight);
    TabSheet1 = PageControl1->AddPage("TabSheet1", QString::fromUtf8("Разобрать картинки"));
    TabSheet2 = PageControl1->AddPage("TabSheet2", QString::fromUtf8("Собрать картинки"));
    TabSheet3 = PageControl1->AddPage("TabSheet3", QString::fromUtf8("О программе"));
    BuildPage1(TabSheet1);
    BuildPage2(TabSheet2);
    BuildPage3(TabSheet3);
    PageControl1->SetActivePage(0);
}

void TfMain::BuildPage1(QWidget* page) {
    AddFont = PlaceButton(page, "AddFont", QString::fromUtf8("выбрать *.ttf"), 347, 5, 89, 39);

    gbStile = Place(new TGroupBox(QString::fromUtf8(" Стиль "), page), "gbStile", 306, 47, 129, 59);
    cb1 = Place(new QCheckBox(QString::fromUtf8("Жирный"), gbStile), "cb1", 9, 11, 97, 17);
    cb2 = Place(new QCheckBox(QString::fromUtf8("Курсив"), gbStile), "cb2", 9, 25, 97, 17);
    cb3 = Place(new QCheckBox(QString::fromUtf8("Подчеркнутый"), gbStile), "cb3", 9, 39, 97, 17);
    // The boxes stand 14 pixels apart: on a dark page their edges keep them apart.
    auto* boxStyle = new CheckBoxEdgeStyle();
    boxStyle->setParent(gbStile);
    for (QCheckBox* box : {cb1, cb2, cb3}) {
        box->setStyle(boxStyle);
    }

    Label10 = PlaceLabel(page, "Label10", QString::fromUtf8("Размер шрифта"), 221, 52);

    // The panel of the ten cells: white, a lowered inner bevel of one pixel, its own 16-point font.
    auto* panel = Place(new QFrame(page), "PNum", 6, 54, 191, 34);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFont(FontWithCharacterHeight(kDesignedFace, kPanelFontHeight,
                                           kPanelFontHeight * font().pixelSize() / kWindowFontHeight));
    PNum = panel;
    for (int n = 0; n < 10; ++n) {
        const QByteArray name = "Image" + QByteArray::number(n);
        Images[static_cast<std::size_t>(n)] =
            Place(new TImage(panel), name.constData(), 1 + 19 * n, 1, kCellWidth, kCellHeight);
        Images[static_cast<std::size_t>(n)]->setFixedSize(kCellWidth, kCellHeight);
    }
    // Separator k lies between cells k − 1 and k: a black line one pixel wide.
    for (int k = 1; k <= 9; ++k) {
        const QByteArray name = "Shape" + QByteArray::number(k);
        auto* shape = Place(new QFrame(panel), name.constData(), 19 * k, 1, 1, kCellHeight);
        shape->setAutoFillBackground(true);
        QPalette black = shape->palette();
        black.setColor(QPalette::Window, Qt::black);
        shape->setPalette(black);
    }

    // Above each cell, in the free rows between the picker and the panel, the mark of its lost ink.
    for (int n = 0; n < 10; ++n) {
        const QByteArray name = "InkMark" + QByteArray::number(n);
        InkMarks[static_cast<std::size_t>(n)] =
            Place(new TProblemMark(Images[static_cast<std::size_t>(n)], page), name.constData(), 7 + 19 * n,
                  50, kCellWidth, 3);
    }

    bUp = PlaceButton(page, "bUp", "/\\", 198, 54, 18, 15);
    seFontS = Place(new TSpinEdit(page), "seFontS", 221, 64, 81, 22);
    seFontS->SetValue(drawingState.size);
    bDown = PlaceButton(page, "bDown", "\\/", 198, 70, 18, 15);
    bRight = PlaceButton(page, "bRight", "<", 7, 87, 94, 15);
    bLeft = PlaceButton(page, "bLeft", ">", 102, 87, 94, 15);
    deDestin = Place(new TDirectoryEdit(page), "deDestin", 125, 109, 177, 21);
    deDestin->SetText(StartDestination());
    deDestin->SetDialogs(&m_dialogs);
    bCreate = PlaceButton(page, "bCreate", QString::fromUtf8("Создать картинки"), 309, 109, 127, 22);
    Label1 = PlaceLabel(page, "Label1", QString::fromUtf8("Путь для сохранения"), 10, 113);
}

void TfMain::BuildPage2(QWidget* page) {
    Revers = Place(new TImage(page), "Revers", 7, 9, kCellWidth, kCellHeight);
    ReversMark = Place(new TProblemMark(Revers, page), "ReversMark", 7, 9 + kCellHeight + 2, kCellWidth, 3);
    FilenameEdit1 = Place(new TFilenameEdit(page), "FilenameEdit1", 40, 8, 121, 21);
    FilenameEdit1->SetText("FilenameEdit1");
    FilenameEdit1->SetDialogs(&m_dialogs);
    saveImg = PlaceButton(page, "saveImg", QString::fromUtf8("сохранить"), 40, 32, 75, 25);
    saveImg->setEnabled(false);
}

void TfMain::BuildPage3(QWidget* page) {
    Label2 = PlaceLabel(page, "Label2", QString::fromUtf8("Создана  - 2004.09.10"), 8, 8);
    Label6 = PlaceLabel(page, "Label6", QString::fromUtf8("Версия - 0.2"), 8, 24);
    Label3 = PlaceLabel(page, "Label3", QString::fromUtf8("Разработчик - Зеловарт"), 8, 56);
    Label4 = PlaceLabel(page, "Label4", "ICQ - ", 8, 72);
    Edit1 = PlaceValue(page, "Edit1", QString::fromUtf8(DIGITSTRIP_CONTACT_ICQ), 40, 72);
    Label5 = PlaceLabel(page, "Label5", "Email - ", 8, 88);
    Edit2 = PlaceValue(page, "Edit2", QString::fromUtf8(DIGITSTRIP_CONTACT_EMAIL), 48, 88);
}

// Page selector first, then page 1 in its designed order; the panel, the group box and the labels are
// no stops.
void TfMain::SetTabOrder() {
    PNum->setFocusPolicy(Qt::NoFocus);
    gbStile->setFocusPolicy(Qt::NoFocus);
    QWidget* order[] = {PageControl1->Selector(),
                        bCreate,
                        seFontS,
                        deDestin,
                        AddFont,
                        cb1,
                        cb2,
                        cb3,
                        bUp,
                        bDown,
                        bRight,
                        bLeft};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setTabOrder(FilenameEdit1, saveImg);
    setTabOrder(Edit1, Edit2);
}

// Each event runs its handler through the failure guard. The start value of the size is in place
// before its change event is connected, so building the window redraws nothing by itself.
void TfMain::Wire() {
    ConnectGuarded(seFontS, &TSpinEdit::Changed, &TfMain::seFontSChange);
    for (QCheckBox* box : {cb1, cb2, cb3}) {
        ConnectGuarded(box, &QCheckBox::clicked, &TfMain::cb1Click);
    }
    const std::pair<QPushButton*, void (TfMain::*)()> buttons[] = {
        {bUp, &TfMain::bUpClick},         {bDown, &TfMain::bDownClick},     {bRight, &TfMain::bRightClick},
        {bLeft, &TfMain::bLeftClick},     {AddFont, &TfMain::AddFontClick}, {bCreate, &TfMain::bCreateClick},
        {saveImg, &TfMain::saveImgClick},
    };
    for (const auto& [button, handler] : buttons) {
        ConnectGuarded(button, &QPushButton::clicked, handler);
    }
    FilenameEdit1->OnAfterDialog = [this](std::string& name, bool& action) {
        return Guarded([&] { FilenameEdit1AfterDialog(name, action); });
    };
}

QWidget* TfMain::FindControl(const QString& name) const {
    if (name == objectName()) {
        return const_cast<TfMain*>(this);
    }
    return findChild<QWidget*>(name);
}

QPoint TfMain::CentredPosition(const QRect& desktop, const QSize& window) {
    return {desktop.left() + std::max(0, (desktop.width() - window.width()) / 2),
            desktop.top() + std::max(0, (desktop.height() - window.height()) / 2)};
}

// The cells are drawn once the picker exists, so that from the start they show the face the picker shows
// (and the exported files are named after). A drawing in the default face before the picker would be
// replaced before the window first paints, so there is none.
void TfMain::FormCreate() {
    OffsetX = 0;
    OffsetY = 0;
    NumStyle = 0;
    CreateFontCombo();
    DrawNumbers();
}

void TfMain::seFontSChange() {
    DrawNumbers();
}

void TfMain::cb1Click() {
    NumStyle = glyphs::StyleFromBoxes(cb1->isChecked(), cb2->isChecked(), cb3->isChecked());
    DrawNumbers();
}

void TfMain::bUpClick() {
    OffsetY = glyphs::StepOffset(OffsetY, -1);
    DrawNumbers();
}

void TfMain::bDownClick() {
    OffsetY = glyphs::StepOffset(OffsetY, +1);
    DrawNumbers();
}

void TfMain::bRightClick() {
    OffsetX = glyphs::StepOffset(OffsetX, -1);
    DrawNumbers();
}

void TfMain::bLeftClick() {
    OffsetX = glyphs::StepOffset(OffsetX, +1);
    DrawNumbers();
}

std::string TfMain::FontName() const {
    return FontCombo != nullptr ? FontCombo->FontName().toStdString() : std::string();
}

// Replaces the picker with a new one, whose list holds the faces as they are now, its first entry
// selected without raising its change event.
void TfMain::CreateFontCombo() {
    delete FontCombo;
    FontCombo = nullptr;
    auto* picker = new TFontComboBox(TabSheet1);
    FontCombo = picker;
    picker->setObjectName("FontCombo");
    picker->move(5, 5);
    picker->resize(337, 39);
    QFont font = picker->font();
    font.setPointSize(20);
    picker->setFont(font);
    picker->SetUseFonts(true);
    ConnectGuarded(picker, &TFontComboBox::Changed, &TfMain::fcbMeChange);
    picker->SetItemIndex(0);
    setTabOrder(bLeft, picker);
    picker->show();
}

void TfMain::fcbMeChange() {
    DrawNumbers();
}

// Registers the chosen font files for the run, tells every window, and rebuilds the picker so it lists
// their faces; the cells follow the rebuilt picker's first face at once.
void TfMain::AddFontClick() {
    OpenFileRequest request;
    request.filter = "Шрифты|*.ttf|Все файлы|*.*";
    request.filterIndex = m_fontDialogFilter;
    request.fileName = m_fontDialogFileName;
    request.multiple = true;
    const std::optional<OpenFileResult> chosen = m_dialogs.OpenFiles(request);
    if (!chosen) {
        return;
    }
    m_fontDialogFilter = chosen->filterIndex;
    if (chosen->files.empty()) {
        return;
    }
    m_fontDialogFileName = chosen->files.front();
    const std::size_t count = chosen->files.size();
    for (std::size_t i = 0; i < count; ++i) {
        FontFiles.push_back(chosen->files[i]);
        m_fontTable.Register(chosen->files[i]);
    }
    m_fontTable.SendFontChange();
    CreateFontCombo();
    DrawNumbers();
}

// Undoes every registration of the run, in order, and posts one notice; nothing when none was made.
void TfMain::FormClose() {
    if (FontFiles.empty()) {
        return;
    }
    for (const std::string& path : FontFiles) {
        m_fontTable.Unregister(path);
    }
    m_fontTable.PostFontChange();
}

// Writes the ten digits as files: page strips when the question is answered Yes, plain cells
// otherwise (No, Esc or the close box).
void TfMain::bCreateClick() {
    const bool strips = m_dialogs.AskQuestion("Трансвормировать изображения ?") == QuestionAnswer::Yes;
    const glyphs::Cells cells = CellBitmaps();
    const std::string destination = deDestin->Text().toStdString();
    const auto faceName = [this] {
        return FontName();
    };
    if (strips) {
        glyphs::ExportStrips(cells, destination, faceName);
        return;
    }
    // The plain form converts the cells in place; they repaint as they now are, also after a failure.
    const RepaintCells repaint(Images);
    glyphs::ExportPlain(cells, destination, faceName);
}

// Loads the chosen strip and shows its digit in Revers. A name that is no existing file ends the
// handler silently; saveImg is enabled before the load, so it stays enabled if the load fails, and a
// failed load leaves Revers as it was. A file that loads but is no whole page strip (another size, no
// bytes, pixel data that ends early) shows what it holds, and ReversMark says what it is.
void TfMain::FilenameEdit1AfterDialog(std::string& Name, bool& /*Action*/) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Name, ec)) {
        return;
    }
    saveImg->setEnabled(true);
    image::TBitmap work;
    const image::PixelData pixels = work.LoadFromFile(Name);
    const bool empty = std::filesystem::file_size(Name, ec) == 0 && !ec;
    // Built aside and put in place at the end, so a failing step leaves Revers as it was.
    image::TBitmap digit = Revers->Picture().HasBitmap() ? Revers->Picture().Bitmap() : image::TBitmap();
    const int width = work.Width();
    const int height = work.Height();
    glyphs::ReassembleStrip(work, digit);
    Revers->Picture().Bitmap() = std::move(digit);
    m_shownStrip = Name;
    Revers->Changed();
    QString problem;
    if (empty) {
        problem = "The file is empty";
    } else if (width != glyphs::kStripWidth || height != glyphs::kStripHeight) {
        problem = QString("Not a page strip: %1 \u00D7 %2 pixels").arg(width).arg(height);
    } else if (pixels == image::PixelData::EndedEarly) {
        problem = "The file ends before its last pixel";
    }
    ReversMark->Tell(problem);
}

// Saves the reassembled digit as a one-bit cell beside the strip it came from, "_" before the strip's
// file name; nothing while no strip has been loaded. The field's text may have been edited since the
// load and is not read.
void TfMain::saveImgClick() {
    if (!Revers->Picture().HasBitmap()) {
        return;
    }
    const std::string path = glyphs::ReassembledFileName(m_shownStrip);
    glyphs::SaveDigit(Revers->Picture().Bitmap(), path);
    // Where the file went: its full name on the button and beside the field.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    const QString name = QString::fromStdString(ec ? path : full.lexically_normal().string());
    saveImg->setToolTip(name);
    FilenameEdit1->setToolTip("Saved as " + name);
}

bool TfMain::event(QEvent* event) {
    // Faces the renderer has cached may have come or gone.
    if (event->type() == QEvent::ApplicationFontChange) {
        m_renderer.DropCachedFaces();
    }
    return QWidget::event(event);
}

void TfMain::closeEvent(QCloseEvent* event) {
    Guarded([this] { FormClose(); });
    event->accept();
}

void TfMain::DrawNumbers() {
    const RepaintCells repaint(Images);
    drawingState.face = FontName();
    drawingState.size = seFontS->Value();
    const std::vector<glyphs::CellReport> reports =
        glyphs::DrawCells(drawingState, CellBitmaps(), m_renderer);
    for (std::size_t n = 0; n < reports.size() && n < InkMarks.size(); ++n) {
        InkMarks[n]->Tell(
            QString::fromStdString(glyphs::LostInkWarning(drawingState.characters[n], reports[n])));
    }
}

glyphs::Cells TfMain::CellBitmaps() {
    glyphs::Cells cells;
    for (TImage* image : Images) {
        cells.push_back(&image->Picture().Bitmap());
    }
    return cells;
}

void TfMain::ShowFailure(const char* message) {
    m_dialogs.ShowFailure(message);
}

} // namespace app
