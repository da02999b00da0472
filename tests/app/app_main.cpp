// The widget tests run headless: without a display, a QApplication would abort.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>

#include "pilot_fixture.h"

namespace {

// What the headless platform says of the window system calls it has no use for ("This plugin
// does not support raise()") is about the platform, not the program; everything else Qt says is
// printed as it would be.
QtMessageHandler qtHandler = nullptr;

void printMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (qtHandler) {
        qtHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Windows builds of Qt have no offscreen platform; "minimal" is the headless one there. Wine
    // passes no QT_ variable of the Unix environment through, so the default is chosen here.
#ifdef Q_OS_WIN
    const char* headless = "minimal";
#else
    const char* headless = "offscreen";
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", headless);
    // The run's own home, laid out as a player's, never the user's: the editor's settings and
    // backups go there, and the editor looks for the game there, as it looks in the home of the
    // program a player starts.
    fixture::TempDir home;
    qputenv("HOME", fixture::utf8(home.path()).c_str());
    qputenv("XDG_CONFIG_HOME", fixture::utf8(home.file(".config")).c_str());
    qputenv("XDG_DATA_HOME", fixture::utf8(home.file(".local/share")).c_str());
    qputenv("XDG_STATE_HOME", fixture::utf8(home.file(".local/state")).c_str());
    qputenv("APPDATA", fixture::utf8(home.file("appdata")).c_str());
    // Where Qt keeps what lives for a session: its own, as a desktop session gives one.
    const std::filesystem::path runtime = home.file("runtime");
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", fixture::utf8(runtime).c_str());
    qtHandler = qInstallMessageHandler(printMessage);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
