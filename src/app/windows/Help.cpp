#include "Help.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "window_metrics.h"

// A help text, a line a string: its length is the text's.
// NOLINTNEXTLINE(readability-function-size)
const QStringList& TfrmHelp::guideLines() {
    static const QStringList lines = {
        tr("What does Vandrel do?"),
        tr("----------------------------------------------"),
        tr("Vandrel is a tiny program which allows the user to easily change certain "),
        tr("attributes of an X-Wing Alliance pilot. Pilots are XWA-generated files "
           "with the .plt "),
        tr("extension, and can be found in your XWA-directory."),
        QString(),
        tr("BEWARE! Always make sure you have a backup of your pilot-file before editing. The "),
        tr("author of Vandrel does not take any responsibility for damage caused by using "),
        tr("this program."),
        QString(),
        QString(),
        tr("The Menu"),
        tr("----------------"),
        tr("File"),
        QString(),
        tr(" - Load "),
        tr("   Loads a pilot."),
        QString(),
        tr(" - Save "),
        tr("   Saves a pilot."),
        QString(),
        tr(" - Close "),
        tr("   Closes a pilot without saving."),
        QString(),
        tr(" - Exit"),
        tr("   Quits Vandrel."),
        QString(),
        tr("Help"),
        QString(),
        tr(" - Help "),
        tr("   This text."),
        QString(),
        tr(" - About "),
        tr("   Information about Vandrel."),
        QString(),
        QString(),
        tr("Editing your pilot"),
        tr("--------------------------"),
        tr("When you start Vandrel, all the boxes on the screen are disabled. You first need"),
        tr("to load a pilot. To do that, select LOAD from the FILE menu and browse to the "),
        tr("directory where XWA is installed. There you will see a list of pilots to "
           "choose from. "),
        tr("Select the pilot you wish to edit."),
        QString(),
        tr("After having loaded a pilot, the boxes on the main screen will contain "
           "values as they "),
        tr("are stored in the pilot-file. By changing these values, you change the "
           "attributes of the "),
        tr("pilot. The attributes you can change are:"),
        QString(),
        tr("- Name"),
        tr("  Change the pilot's name (up to 12 characters). This does not affect the filename."),
        QString(),
        tr("- Rank"),
        tr("  Change the pilot's rank."),
        QString(),
        tr("- Rating"),
        tr("  Change the pilot's rating. Although the highest rating currently available is Jedi"),
        tr("  Master, XWA has internally reserved seven higher ratings. Vandrel therefore "),
        tr("  offers these seven reserved ratings too, although you won't need them yet."),
        QString(),
        tr("- Medals"),
        tr("  Change what Kalidor Crescent the pilot has. The other seven medals are gained by "),
        tr("  completing each battle."),
        QString(),
        tr("- Current mission "),
        tr("  Change what mission will be flown next. In case you have added extra missions, you"),
        tr("  can use the [Reserved #] settings to select those missions. Otherwise, choosing a "),
        tr("  [Reserved #] setting will result in having completed the game,  thus "
           "being able to view "),
        tr("  all cutscenes."),
        QString(),
        tr("- Skips used"),
        tr("  If you have used one or more mission-skips in the game, this option "
           "allow you to reset "),
        tr("  that number back to zero."),
        tr("  "),
        tr("When you're done, select Save from the menu."),
        QString(),
        tr("IMPORTANT: If you have changed the pilot's name, you need to load your pilot with "),
        tr("X-Wing Alliance again before playing, in order for the changes to take effect."),
    };
    return lines;
}

const QStringList& TfrmHelp::moreLines() {
    static const QStringList lines = commandLines() + topicLines();
    return lines;
}

// A help text, a line a string: its length is the text's.
// NOLINTNEXTLINE(readability-function-size)
const QStringList& TfrmHelp::commandLines() {
    static const QStringList lines = {
        QString(),
        QString(),
        tr("Every command"),
        tr("-------------"),
        tr("File"),
        QString(),
        tr(" - Load (Ctrl+O)"),
        tr("   Loads a pilot. When it refuses a pilot-file that has backups, it offers them."),
        QString(),
        tr(" - Find Pilots (Ctrl+Shift+O)"),
        tr("   Lists every pilot found where the game keeps them (Steam, Wine, Heroic, Lutris, "
           "Bottles, GOG, the CD, Windows' VirtualStore) and in folders you add; Return or a "
           "double click loads one. Its columns, which a click on a heading sorts by, include "
           "the scores, the missions passed and the Check (the problems in its tooltip); Ctrl+C "
           "copies the selected rows, Export writes them all as CSV."),
        QString(),
        tr(" - Reload (F5)"),
        tr("   Reads the pilot-file again."),
        QString(),
        tr(" - Open Recent"),
        tr("   Lists the 8 pilots loaded last; Clear Recent empties the list."),
        QString(),
        tr(" - Save (Ctrl+S)"),
        tr("   Writes your changes into the pilot-file, after a backup of it."),
        QString(),
        tr(" - Save As (Ctrl+Shift+S)"),
        tr("   Writes the pilot with your changes to another pilot-file and goes on with that "
           "one: the way to keep your changes when the pilot-file cannot be written where it "
           "is."),
        QString(),
        tr(" - Close (Ctrl+W)"),
        tr("   Closes a pilot without saving."),
        QString(),
        tr(" - Restore Backup"),
        tr("   Shows the pilot-file as it is now and each copy of it, with what differs in bold, "
           "and asks before it writes. With no pilot loaded it first lists the pilots that have "
           "copies, so that a pilot-file that no longer loads, or is gone, can be put back. The "
           "pilot as it is then is backed up too, so a restore can be undone the same way."),
        QString(),
        tr(" - Exit (Ctrl+Q)"),
        tr("   Quits Vandrel."),
        QString(),
        tr("Edit"),
        QString(),
        tr(" - Undo (Ctrl+Z), Redo"),
        tr("   Take each change back, and do it again. A box you changed has its label in bold."),
        QString(),
        tr(" - Revert All Changes"),
        tr("   Puts every box back as it was loaded."),
        QString(),
        tr("View"),
        QString(),
        tr(" - Service Record (Ctrl+I)"),
        tr("   Shows what the game recorded of the pilot: its scores, the lasers and warheads "
           "that hit, the craft lost, the bonus, the kills and assists, the campaign by battle, "
           "and for each mission its status, how often it was flown, its best score, best time "
           "and bonus, with any problems the check finds at the top. Vandrel never changes it."),
        QString(),
        tr("Help"),
        QString(),
        tr(" - Help (F1)"),
        tr("   This text."),
        QString(),
        tr(" - About"),
        tr("   Information about Vandrel."),
    };
    return lines;
}

const QStringList& TfrmHelp::topicLines() {
    static const QStringList lines = {
        QString(),
        QString(),
        tr("Backups"),
        tr("-------"),
        tr("Before every save or restore, Vandrel copies the pilot-file as it is into a folder "
           "of that pilot's own, under ~/.local/share/vandrel/backups on Linux and "
           "%APPDATA%\\vandrel\\backups on Windows. It keeps the 20 newest copies of each "
           "pilot."),
        QString(),
        QString(),
        tr("When another program writes the pilot-file"),
        tr("-------------------------------------------"),
        tr("When the game writes the pilot-file while it is loaded here, the boxes show the file "
           "as it is now if you changed nothing. With changes of yours, SAVE asks first: RELOAD "
           "drops your changes and shows the file, SAVE ANYWAY writes only your changes into the "
           "file as it is now, CANCEL (Return) leaves both as they are."),
        QString(),
        tr("While X-Wing Alliance runs, SAVE asks first: the game writes the pilot-file when it "
           "exits, over what you saved. When that happens, the status bar says so, the boxes "
           "keep your changes, and SAVE AGAIN beside the status writes them into the file as the "
           "game left it."),
        QString(),
        tr("When the pilot-file is deleted or moved away, the status bar says so, with RESTORE "
           "BACKUP beside it when it has copies; SAVE then asks whether to write the pilot, with "
           "your changes, again where it was."),
        QString(),
        QString(),
        tr("The current mission"),
        tr("-------------------"),
        tr("It is the mission after the last one completed or skipped. The game's campaigns "
           "have holes (missions never flown before later ones that were completed): they stay "
           "as they are. Moving the current mission forward marks only the missions passed over as "
           "completed; moving it back marks every mission from the new one on as not flown, and "
           "SAVE asks first, naming the missions that were flown."),
        QString(),
        QString(),
        tr("Where the pilot-files are"),
        tr("-------------------------"),
        tr("In the game's folder; File > Find Pilots finds them. Under Wine, inside the prefix, "
           "for example "
           "~/.wine/drive_c/Program Files (x86)/.../X-Wing Alliance; with Proton or Steam, in "
           "the game's folder under ~/.steam/steam/steamapps/common/."),
        QString(),
        QString(),
        tr("From the command line"),
        tr("---------------------"),
        tr("vandrel KEYAN.plt loads that pilot at start; dropping a pilot-file on the window "
           "loads it too."),
        QString(),
        tr("The command-line tool vandrel-pilot shows, checks, sets, compares and restores "
           "pilot-files, and prints their service record, with the same code: see "
           "vandrel-pilot --help."),
    };
    return lines;
}

TfrmHelp::TfrmHelp(Dialogs& dialogs, QWidget* parent) : QDialog(parent) {
    using window_metrics::place;
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("Vandrel Help"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // Created first, so that it comes first in the tab order.
    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    place(btnClose, 352, 216, 75, 25);
    dialogs.connectGuarded(btnClose, &QPushButton::clicked, this, &TfrmHelp::btnCloseClick, this);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    // Long lines wrap at the box's width; the box is made wide enough for the guide's longest
    // line, so that one wraps only on a narrow screen.
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setPlainText((guideLines() + moreLines()).join(QLatin1Char('\n')));
    place(Memo2, 0, 0, 435, 209);
    // Measured in the font that the text is laid out in, once the style has set it; the layout
    // places glyphs at fractions of a pixel, so a character's width is kept to spare.
    ensurePolished();
    Memo2->ensurePolished();
    const QFontMetricsF metrics(Memo2->document()->defaultFont(), Memo2);
    qreal widest = 0;
    for (const QString& line : guideLines())
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int longest = static_cast<int>(std::ceil(widest + metrics.averageCharWidth()));
    const int chrome = 2 * Memo2->frameWidth() +
                       2 * static_cast<int>(Memo2->document()->documentMargin()) +
                       Memo2->verticalScrollBar()->sizeHint().width() + window_metrics::scaled(4);
    // Within the screen, where the platform tells its size; never narrower than the design.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    const int room = screenWidth > 0 ? screenWidth * 9 / 10 : longest + chrome;
    const int width = std::max(window_metrics::scaled(435), std::min(longest + chrome, room));
    Memo2->resize(width, Memo2->height());
    btnClose->move(width - window_metrics::scaled(435 - 352), btnClose->y());
    setFixedSize(width, window_metrics::scaled(248));

    btnClose->setFocus();
    window_metrics::centerOnScreen(this);
}

void TfrmHelp::btnCloseClick() { accept(); }
