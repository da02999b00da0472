// The ways of a desktop program: loading from the command line and by a drop, shortcuts, the
// recent pilots, and the folder the Load dialog opens in.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "Pilots.h"
#include "RecentPilots.h"
#include "main_window_fixture.h"
#include "pilot_layout.h"

namespace fs = std::filesystem;

namespace {

QStringList recentItems(TMainForm& window) {
    auto* menu = window.findChild<QMenu*>("Openrecent1");
    emit menu->aboutToShow();
    QStringList items;
    for (QAction* a : menu->actions()) {
        items << (a->isSeparator()
                      ? "-"
                      : a->text() + (a->statusTip().isEmpty() ? "" : " = " + a->statusTip()));
    }
    return items;
}

QString qPath(const fs::path& p) { return QString::fromStdString(fixture::utf8(p)); }

// Drops `urls` on the window as a file manager does; false when the window refuses them.
bool drop(QWidget* window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    return true;
}

}  // namespace

TEST_F(MainWindowTest, LoadFileLoadsAsFileLoadDoes) {
    window->openFile(fixture::utf8(dir.write("ARG.plt", fixture::zeroPilot())));
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_EQ(shownTitle(), "Vandrel - ARG.plt");
    window->openFile(fixture::utf8(dir.file("missing.plt")));
    EXPECT_EQ(window->statusText(), "Load failed");
    window->openFile(fixture::utf8(dir.write("short.plt", fixture::zeroPilot(10))));
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages.back(), "Not a pilot file!");
}

TEST_F(MainWindowTest, DroppingOneLocalFileLoadsIt) {
    const QString path = qPath(dir.write("DROP.plt", fixture::zeroPilot()));
    auto drop = [this](const QList<QUrl>& urls) { return ::drop(window.get(), urls); };
    EXPECT_FALSE(drop({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    EXPECT_FALSE(drop({QUrl("https://example.org/KEYAN.plt")}));
    EXPECT_FALSE(doc().PilotLoaded());
    EXPECT_TRUE(drop({QUrl::fromLocalFile(path)}));
    EXPECT_EQ(shownTitle(), "Vandrel - DROP.plt");
#ifndef _WIN32
    // A folder named under another character set ("équipe" in Latin-1): the file manager gives
    // the path's bytes percent-encoded, and they reach the load as they are.
    const std::string inTeam = fixture::utf8(dir.path()) + "/\xE9quipe/TEAM.plt";
    fs::create_directories(fs::path(inTeam).parent_path());
    fixture::writeFile(inTeam, fixture::zeroPilot());
    EXPECT_TRUE(drop(
        {QUrl::fromEncoded("file://" + QByteArray::fromStdString(inTeam).toPercentEncoding("/"))}));
    EXPECT_EQ(shownTitle(), "Vandrel - TEAM.plt");
    EXPECT_EQ(doc().PilotFile().path(), inTeam);
#endif
}

TEST_F(MainWindowTest, EachShortcutReachesItsCommand) {
    struct Case {
        const char* action;
        QKeySequence keys;
    };
    for (auto [action, keys] :
         {Case{"Loadpilot1", QKeySequence("Ctrl+O")}, Case{"Savepilot1", QKeySequence("Ctrl+S")},
          Case{"Saveas1", QKeySequence("Ctrl+Shift+S")}, Case{"Close1", QKeySequence("Ctrl+W")},
          Case{"Exit1", QKeySequence("Ctrl+Q")}, Case{"Help2", QKeySequence("F1")}}) {
        EXPECT_EQ(window->findChild<QAction*>(action)->shortcut(), keys) << action;
    }
    // Pressed on the window, as a user would.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(dialogs.windows.back().name, "frmHelp");
    dialogs.nextFileNames.push_back(qPath(dir.write("KEY.plt", fixture::zeroPilot())));
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(shownTitle(), "Vandrel - KEY.plt");
    // Ctrl+S is pressed on the real program by the real-display run.
}

TEST_F(MainWindowTest, RecentPilotsNewestFirstAtMostEight) {
    EXPECT_EQ(recentItems(*window), QStringList({"-", "Clear Recent"}));
    std::vector<fs::path> paths;
    for (int i = 1; i <= 9; ++i) {
        paths.push_back(
            dir.write(QStringLiteral("P%1.plt").arg(i).toStdString(), fixture::zeroPilot()));
        load(paths.back());
    }
    load(paths[4]);  // loaded again: to the top, not twice
    QStringList items = recentItems(*window);
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0], "&1 P5.plt = " + qPath(paths[4]));
    EXPECT_EQ(items[1], "&2 P9.plt = " + qPath(paths[8]));
    EXPECT_EQ(items[7], "&8 P2.plt = " + qPath(paths[1]));  // P1 dropped out

    // Kept across runs: a new start has settings of its own.
    window.reset();
    world.settings = EditorWorld::ofThisProcess().settings;
    openWindow();
    EXPECT_EQ(recentItems(*window), items);

    // A pilot that is gone: said so, as any load that fails is, and dropped from the list.
    fs::remove(paths[8]);
    recentItems(*window);
    window->findChild<QAction*>("recent2")->trigger();
    EXPECT_EQ(dialogs.messages,
              QStringList({"P9.plt could not be loaded: " + systemText(fixture::notFoundText())}));
    EXPECT_EQ(recentItems(*window).size(), 9);
    // Written to the settings file at once, as a program ended by a signal would leave it.
    auto settingsFile = [this] {
        QFile file(world.settings->fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_FALSE(settingsFile().contains("P9.plt"));
    window->findChild<QAction*>("recent1")->trigger();
    EXPECT_EQ(shownTitle(), "Vandrel - P5.plt");

    window->findChild<QAction*>("Clearrecent1")->trigger();
    EXPECT_EQ(recentItems(*window), QStringList({"-", "Clear Recent"}));
    EXPECT_FALSE(settingsFile().contains("P5.plt"));
}

TEST_F(MainWindowTest, TheLoadDialogOpensInTheLastPilotsFolder) {
    trigger("Loadpilot1");
    EXPECT_EQ(dialogs.fileDialogFolders.last(), QDir::homePath());
    fs::create_directory(dir.file("game"));
    load(dir.path() / "game" / "A.plt");  // fails: not there
    fixture::writeFile(dir.file("game") / "A.plt", fixture::zeroPilot());
    fixture::writeFile(dir.file("game") / "B.plt", fixture::zeroPilot());
    load(dir.file("game") / "A.plt");
    dialogs.nextFileNames.push_back("B.plt");  // a bare name, typed
    trigger("Loadpilot1");
    EXPECT_EQ(dialogs.fileDialogFolders.last(), qPath(dir.file("game")));
    EXPECT_EQ(shownTitle(), "Vandrel - B.plt");
}

TEST_F(MainWindowTest, RecentPilotsOfOneFileNameShowTheirFolders) {
    fs::create_directories(dir.file("steam"));
    fs::create_directories(dir.file("wine"));
    load(dir.write("steam/KEYAN.plt", fixture::zeroPilot()));
    load(dir.write("wine/keyan.plt", fixture::zeroPilot()));
    load(dir.write("OTHER.plt", fixture::zeroPilot()));
    const QString folder = QDir::toNativeSeparators(qPath(dir.path()));
    EXPECT_EQ(
        recentItems(*window),
        QStringList({"&1 OTHER.plt = " + qPath(dir.file("OTHER.plt")),
                     "&2 keyan.plt \u2014 " + folder + QDir::separator() +
                         "wine = " + QDir::toNativeSeparators(qPath(dir.file("wine/keyan.plt"))),
                     "&3 KEYAN.plt \u2014 " + folder + QDir::separator() +
                         "steam = " + QDir::toNativeSeparators(qPath(dir.file("steam/KEYAN.plt"))),
                     "-", "Clear Recent"}));
#ifndef Q_OS_WIN
    EXPECT_EQ(RecentPilots::shortFolder(QDir::homePath() + "/Games/XWA/KEYAN.plt"), "~/Games/XWA");
    EXPECT_EQ(RecentPilots::shortFolder("/opt/xwa/KEYAN.plt"), "/opt/xwa");
#endif
}

// However a load was asked for, one that fails shows one box with the file, the reason and the
// next step, and offers the pilot's backups when it has some; the status says "Load failed",
// with the file and the reason beside it.
TEST_F(MainWindowTest, AFailedLoadShowsOneBoxWhicheverWayItWasAsked) {
    const fs::path other = dir.write("OTHER.plt", fixture::zeroPilot());
    // SKIPPER.plt has a backup, then is gone; FOLDER.plt has none, and is a folder now. Both
    // were loaded, so that the recent list has them.
    fixture::Bytes skipper = fixture::zeroPilot();
    fixture::setName(skipper, "Skipper");
    const fs::path gone = dir.write("SKIPPER.plt", skipper);
    load(gone);
    rankList()->setCurrentIndex(3);
    save();
    ASSERT_EQ(backupFiles().size(), 1u);
    fs::remove(gone);
    const fs::path folder = dir.write("FOLDER.plt", fixture::zeroPilot());
    load(folder);
    fs::remove(folder);
    fs::create_directory(folder);

    struct Way {
        const char* name;
        std::function<void(const fs::path&)> ask;
    };
    const Way ways[] = {
        {"File > Load", [this](const fs::path& p) { load(p); }},
        {"the command line", [this](const fs::path& p) { window->openFile(fixture::utf8(p)); }},
        {"a drop",
         [this](const fs::path& p) { drop(window.get(), {QUrl::fromLocalFile(qPath(p))}); }},
        {"Open Recent",
         [this](const fs::path& p) {
             recentItems(*window);
             for (QAction* a : window->findChild<QMenu*>("Openrecent1")->actions()) {
                 if (a->statusTip() == qPath(p)) return a->trigger();
             }
             ADD_FAILURE() << "not in the recent list";
         }},
        {"the Pilots window",
         [this](const fs::path& p) {
             trigger("Findpilots1");
             auto* pilots = window->findChild<TfrmPilots*>();
             ASSERT_NE(pilots, nullptr);
             emit pilots->pilotChosen(fixture::utf8(p));
         }},
    };
    struct Failure {
        fs::path path;
        QString reason;
        bool backups;
    };
    const Failure failures[] = {{gone, systemText(fixture::notFoundText()), true},
                                {folder, systemText(fixture::directoryText()), false}};
    for (const Way& way : ways) {
        for (const Failure& f : failures) {
            const QString name = qPath(f.path.filename());
            SCOPED_TRACE(std::string(way.name) + ", " + name.toStdString());
            load(other);
            dialogs.messages.clear();
            dialogs.messageDetails.clear();
            dialogs.windows.clear();
            // Restore Backup, where the box offers it: the restore window opens.
            dialogs.nextConfirm = {true};
            way.ask(f.path);
            EXPECT_EQ(window->statusText(), "Load failed");
            EXPECT_EQ(window->statusDetail(), name + ": " + f.reason);
            ASSERT_EQ(dialogs.messages, QStringList({name + " could not be loaded: " + f.reason}));
            const QString informative = dialogs.messageDetails.constFirst();
            EXPECT_TRUE(informative.startsWith(qPath(f.path) + "\n\n"))
                << informative.toStdString();
            EXPECT_TRUE(informative.contains("File > Find Pilots... lists the game's pilots"));
            EXPECT_EQ(
                informative.contains("There are backups of it: Restore Backup puts one back."),
                f.backups);
            EXPECT_EQ(dialogs.windows.size(), f.backups ? 1u : 0u);
            if (f.backups && !dialogs.windows.empty()) {
                EXPECT_EQ(dialogs.windows.front().name, "frmRestore");
            }
            expectNoPilotState();
            EXPECT_TRUE(dialogs.errors.isEmpty());
        }
    }
    EXPECT_FALSE(fs::exists(gone));
}
