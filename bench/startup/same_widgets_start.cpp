// SPDX-License-Identifier: MIT
// A plain Qt window with the same widgets as the program's window: the same kinds in the same places,
// with the same texts and fonts, three pages of which the first shows. None of the program is in it:
// no list of faces, no cells drawn, no search for the fonts' sizes (the ones the window picks with
// Debian's DejaVu Sans are given), no pictures on the browse buttons, the picker's entry not in its own
// face. Nor does it load Qt's image plugins: Qt's own style reads the group box's frame from a picture
// without naming its format, which loads every plugin before the built-in PNG reader is tried (the
// program's group box draws its frame). Quits after the first paint: the reference for the window's
// start-up. With --count it prints the number of widgets and exits.

#include "first_paint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

template <class Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* Label(QWidget* parent, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* Button(QWidget* parent, const char* text, int left, int top, int width, int height) {
    return Place(new QPushButton(QString::fromUtf8(text), parent), left, top, width, height);
}

// A line edit with a browse button at its right end.
void BrowseField(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* field = Place(new QWidget(parent), left, top, width, height);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new QLineEdit(text, field));
    auto* browse = new QToolButton(field);
    browse->setText("...");
    row->addWidget(browse);
}

QLineEdit* Value(QWidget* parent, const char* text, int left, int top) {
    auto* edit = Place(new QLineEdit(QString::fromUtf8(text), parent), left, top, 121, 17);
    edit->setReadOnly(true);
    edit->setFrame(false);
    return edit;
}

void BuildPage1(QWidget* page) {
    auto* picker = Place(new QComboBox(page), 5, 5, 337, 39);
    QFont large = picker->font();
    large.setPointSize(20);
    picker->setFont(large);
    picker->addItem("DejaVu Math TeX Gyre");
    Button(page, "выбрать *.ttf", 347, 5, 89, 39);
    auto* style = Place(new QGroupBox(QString::fromUtf8(" Стиль "), page), 306, 47, 129, 59);
    Place(new QCheckBox(QString::fromUtf8("Жирный"), style), 9, 11, 97, 17);
    Place(new QCheckBox(QString::fromUtf8("Курсив"), style), 9, 25, 97, 17);
    Place(new QCheckBox(QString::fromUtf8("Подчеркнутый"), style), 9, 39, 97, 17);
    Label(page, "Размер шрифта", 221, 52);
    auto* panel = Place(new QFrame(page), 6, 54, 191, 34);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    QFont panelFont = panel->font();
    panelFont.setPixelSize(18);
    panel->setFont(panelFont);
    QPixmap cell(18, 32);
    cell.fill(Qt::white);
    for (int n = 0; n < 10; ++n) {
        Place(new QLabel(panel), 1 + 19 * n, 1, 18, 32)->setPixmap(cell);
    }
    for (int k = 1; k <= 9; ++k) {
        auto* line = Place(new QFrame(panel), 19 * k, 1, 1, 32);
        line->setAutoFillBackground(true);
        QPalette black = line->palette();
        black.setColor(QPalette::Window, Qt::black);
        line->setPalette(black);
    }
    Button(page, "/\\", 198, 54, 18, 15);
    Place(new QSpinBox(page), 221, 64, 81, 22)->setValue(16);
    Button(page, "\\/", 198, 70, 18, 15);
    Button(page, "<", 7, 87, 94, 15);
    Button(page, ">", 102, 87, 94, 15);
    BrowseField(page, QDir::homePath() + "/", 125, 109, 177, 21);
    Button(page, "Создать картинки", 309, 109, 127, 22);
    Label(page, "Путь для сохранения", 10, 113);
}

void BuildPage2(QWidget* page) {
    Place(new QLabel(page), 7, 9, 18, 32);
    BrowseField(page, "FilenameEdit1", 40, 8, 121, 21);
    Button(page, "сохранить", 40, 32, 75, 25)->setEnabled(false);
}

void BuildPage3(QWidget* page) {
    Label(page, "Создана  - 2004.09.10", 8, 8);
    Label(page, "Версия - 0.2", 8, 24);
    Label(page, "Разработчик - Зеловарт", 8, 56);
    Label(page, "ICQ - ", 8, 72);
    Value(page, "-", 40, 72);
    Label(page, "Email - ", 8, 88);
    Value(page, "-", 48, 88);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCoreApplication::setLibraryPaths({}); // the platform plugin is in; no image plugins
    QWidget window;
    QFont font("MS Sans Serif");
    font.setPixelSize(10);
    window.setFont(font);
    window.setFixedSize(447, 163);
    auto* pages = Place(new QTabWidget(&window), 0, 0, 447, 163);
    const char* titles[] = {"Разобрать картинки", "Собрать картинки", "О программе"};
    void (*build[])(QWidget*) = {BuildPage1, BuildPage2, BuildPage3};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        build[i](page);
        pages->addTab(page, QString::fromUtf8(titles[i]));
    }
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0) {
        std::printf("%lld\n", static_cast<long long>(window.findChildren<QWidget*>().size()) + 1);
        return 0;
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
