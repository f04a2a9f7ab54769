// SPDX-License-Identifier: MIT
#include <QApplication>
#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this for every dialog it shows; it tells nothing about the program.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    previousHandler(type, context, message);
}

} // namespace

// The widget tests run without a display unless the caller chose a platform.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    previousHandler = qInstallMessageHandler(DropPlatformNoise);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
