// The widget tests run headless: without a display, a QApplication would abort.
#include <gtest/gtest.h>

#include <QApplication>

#include "pilot_fixture.h"

int main(int argc, char** argv) {
    // Windows builds of Qt have no offscreen platform; "minimal" is the headless one there. Wine
    // passes no QT_ variable of the Unix environment through, so the default is chosen here.
#ifdef Q_OS_WIN
    const char* headless = "minimal";
#else
    const char* headless = "offscreen";
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", headless);
    // The editor's settings and backups go to folders of the run's own, never the user's.
    fixture::TempDir home;
    qputenv("XDG_CONFIG_HOME", fixture::utf8(home.file("config")).c_str());
    qputenv("XDG_DATA_HOME", fixture::utf8(home.file("data")).c_str());
    qputenv("APPDATA", fixture::utf8(home.file("appdata")).c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
