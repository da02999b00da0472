// Program entry: the command line, the application, its one main window, and the message loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "About.h"
#include "EditorWorld.h"
#include "File_Edit.h"
#include "application.h"
#include "pilot_text.h"
#include "version.h"

#ifdef Q_OS_WIN
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on
#endif

namespace {

// The arguments as the parser reads them, and the file they name found again as the system's own
// bytes. On Windows they come from the wide command line: argv holds them in the ANSI code page,
// which cannot spell every file name. Elsewhere an argument is bytes, and a file's name need not
// be text (a folder named in another character set, as a file manager's "Open with" passes it):
// the parser reads the options as text, and a stand-in for each other argument, whose bytes are
// argv's own.
class CommandLine {
  public:
    CommandLine(int argc, char** argv) {
#ifdef Q_OS_WIN
        (void)argc;
        (void)argv;
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
        for (int i = 0; wide && i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
#else
        bool options = true;
        for (int i = 0; i < argc; ++i) {
            const std::string given = argv[i];
            if (i == 0 || (options && given.size() > 1 && given[0] == '-')) {
                arguments << QString::fromLocal8Bit(argv[i]);
                options = given != "--";
            } else {
                arguments << StandIn + QString::number(bytes_.size());
                bytes_.push_back(given);
            }
        }
#endif
    }

    QStringList arguments;

    // The path of the file that the argument `parsed` names, as the system names it.
    std::string path(const QString& parsed) const {
        if (parsed.startsWith(StandIn)) return bytes_.at(parsed.mid(1).toULongLong());
        return pilot_text::nativePath(parsed);
    }

  private:
    // No argument given as text begins so.
    static constexpr QChar StandIn = QChar(0x1);
    std::vector<std::string> bytes_;
};

// --help and --version are answered before the application exists: they need no display.
// Returns the exit code, or -1 to start the editor with `file` (possibly empty), as the system
// names it; `platform` tells whether the command line names Qt's platform.
int parseCommandLine(const CommandLine& line, std::string& file, bool& platform) {
    const QStringList& arguments = line.arguments;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for X-Wing Alliance pilot files"));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A pilot file to load at start."),
                                 QStringLiteral("[FILE]"));
    const QCommandLineOption help = parser.addHelpOption();
    // -V as vandrel-pilot takes it, beside Qt's -v and --version.
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("V"), QStringLiteral("version")},
        QStringLiteral("Displays version information."));
    parser.addOption(version);
    // The options every Qt program takes (-style Fusion, -platform xcb, ...): accepted here and
    // left to the application, which reads them itself.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
                             "geometry", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "vandrel: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object the parser cannot know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("vandrel"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("vandrel %s\n", VANDREL_VERSION);
        return 0;
    }
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "vandrel: one FILE at most\n");
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        // As given: the load resolves it as the system does, a link before a ".." first.
        file = line.path(parser.positionalArguments().constFirst());
    }
    platform = parser.isSet(QStringLiteral("platform"));
    return -1;
}

// Without a display Qt's platform plug-in aborts the program with a message of its own; this
// says what is missing instead. Only where a display is found through the environment.
bool displayMissing(bool platformGiven) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    auto unset = [](const char* name) { return qEnvironmentVariableIsEmpty(name); };
    return !platformGiven && unset("QT_QPA_PLATFORM") && unset("DISPLAY") &&
           unset("WAYLAND_DISPLAY");
#else
    (void)platformGiven;
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    bool platform = false;
    if (int code = parseCommandLine(CommandLine(argc, argv), file, platform); code >= 0) {
        return code;
    }
    if (displayMissing(platform)) {
        std::fprintf(stderr,
                     "vandrel: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
        return 1;
    }

    QApplication app(argc, argv);
    // Only once the application exists: the first thread to use Qt is Qt's main thread.
    TfrmAbout::preparePicture();
    application::describe();
    // Creating the window shows the About window first and waits until it is closed. All that
    // it takes from outside the program comes from this process, here.
    TMainForm MainForm(EditorWorld::ofThisProcess());
    MainForm.show();
    if (!file.empty()) {
        QTimer::singleShot(0, &MainForm, [&MainForm, file] { MainForm.openFile(file); });
    }
    return QApplication::exec();
}
