#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need one application object for the whole run. Without a platform named (as
// when the test list is read at build time) they run offscreen; measuring on a real X server
// names xcb.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
