// SPDX-License-Identifier: MIT
// A bare Qt window with a given number of widgets (labels and buttons), quitting after the first
// paint: the reference for the real window's start-up.

#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int widgets = argc > 1 ? std::atoi(argv[1]) : 1;
    QWidget window;
    window.setFixedSize(447, 163);
    for (int i = 1; i < widgets; ++i) {
        QWidget* child = i % 2 ? static_cast<QWidget*>(new QLabel("Label", &window))
                               : static_cast<QWidget*>(new QPushButton("Button", &window));
        child->setGeometry((i * 37) % 400, (i * 13) % 140, 40, 16);
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
