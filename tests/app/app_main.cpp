// The widget tests run headless: without a display, a QApplication would abort.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "pilot_fixture.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The editor's settings and backups go to folders of the run's own, never the user's.
    fixture::TempDir home;
    setenv("XDG_CONFIG_HOME", fixture::utf8(home.file("config")).c_str(), 1);
    setenv("XDG_DATA_HOME", fixture::utf8(home.file("data")).c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
