#include "Help.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "window_metrics.h"

const QStringList& TfrmHelp::guideLines() {
    static const QStringList lines = {
        QStringLiteral("What does Vandrel do?"),
        QStringLiteral("----------------------------------------------"),
        QStringLiteral("Vandrel is a tiny program which allows the user to easily change certain "),
        QStringLiteral("attributes of an X-Wing Alliance pilot. Pilots are XWA-generated files "
                       "with the .plt "),
        QStringLiteral("extension, and can be found in your XWA-directory."),
        QStringLiteral(""),
        QStringLiteral(
            "BEWARE! Always make sure you have a backup of your pilot-file before editing. The "),
        QStringLiteral(
            "author of Vandrel does not take any responsibility for damage caused by using "),
        QStringLiteral("this program."),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("The Menu"),
        QStringLiteral("----------------"),
        QStringLiteral("File"),
        QStringLiteral(""),
        QStringLiteral(" - Load "),
        QStringLiteral("   Loads a pilot."),
        QStringLiteral(""),
        QStringLiteral(" - Save "),
        QStringLiteral("   Saves a pilot."),
        QStringLiteral(""),
        QStringLiteral(" - Close "),
        QStringLiteral("   Closes a pilot without saving."),
        QStringLiteral(""),
        QStringLiteral(" - Exit"),
        QStringLiteral("   Quits Vandrel."),
        QStringLiteral(""),
        QStringLiteral("Help"),
        QStringLiteral(""),
        QStringLiteral(" - Help "),
        QStringLiteral("   This text."),
        QStringLiteral(""),
        QStringLiteral(" - About "),
        QStringLiteral("   Information about Vandrel."),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("Editing your pilot"),
        QStringLiteral("--------------------------"),
        QStringLiteral(
            "When you start Vandrel, all the boxes on the screen are disabled. You first need"),
        QStringLiteral(
            "to load a pilot. To do that, select LOAD from the FILE menu and browse to the "),
        QStringLiteral("directory where XWA is installed. There you will see a list of pilots to "
                       "choose from. "),
        QStringLiteral("Select the pilot you wish to edit."),
        QStringLiteral(""),
        QStringLiteral("After having loaded a pilot, the boxes on the main screen will contain "
                       "values as they "),
        QStringLiteral("are stored in the pilot-file. By changing these values, you change the "
                       "attributes of the "),
        QStringLiteral("pilot. The attributes you can change are:"),
        QStringLiteral(""),
        QStringLiteral("- Name"),
        QStringLiteral(
            "  Change the pilot's name (up to 12 characters). This does not affect the filename."),
        QStringLiteral(""),
        QStringLiteral("- Rank"),
        QStringLiteral("  Change the pilot's rank."),
        QStringLiteral(""),
        QStringLiteral("- Rating"),
        QStringLiteral(
            "  Change the pilot's rating. Although the highest rating currently available is Jedi"),
        QStringLiteral(
            "  Master, XWA has internally reserved seven higher ratings. Vandrel therefore "),
        QStringLiteral(
            "  offers these seven reserved ratings too, although you won't need them yet."),
        QStringLiteral(""),
        QStringLiteral("- Medals"),
        QStringLiteral(
            "  Change what Kalidor Crescent the pilot has. The other seven medals are gained by "),
        QStringLiteral("  completing each battle."),
        QStringLiteral(""),
        QStringLiteral("- Current mission "),
        QStringLiteral(
            "  Change what mission will be flown next. In case you have added extra missions, you"),
        QStringLiteral(
            "  can use the [Reserved #] settings to select those missions. Otherwise, choosing a "),
        QStringLiteral("  [Reserved #] setting will result in having completed the game,  thus "
                       "being able to view "),
        QStringLiteral("  all cutscenes."),
        QStringLiteral(""),
        QStringLiteral("- Skips used"),
        QStringLiteral("  If you have used one or more mission-skips in the game, this option "
                       "allow you to reset "),
        QStringLiteral("  that number back to zero."),
        QStringLiteral("  "),
        QStringLiteral("When you're done, select Save from the menu."),
        QStringLiteral(""),
        QStringLiteral(
            "IMPORTANT: If you have changed the pilot's name, you need to load your pilot with "),
        QStringLiteral(
            "X-Wing Alliance again before playing, in order for the changes to take effect."),
    };
    return lines;
}

const QStringList& TfrmHelp::moreLines() {
    static const QStringList lines = {
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("Beyond this guide"),
        QStringLiteral("-----------------"),
        QStringLiteral(
            "Backups: before every save or restore, Vandrel copies the pilot-file as it is into a "
            "folder of that pilot's own, under ~/.local/share/vandrel/backups on Linux and "
            "%APPDATA%\\vandrel\\backups on Windows. It keeps the 20 newest copies of each pilot."),
        QStringLiteral(
            "RESTORE BACKUP (FILE menu) shows the file as it is now and each copy of it, with what "
            "differs in bold, and asks before it writes. With no pilot loaded it first lists the "
            "pilots that have copies, so that a pilot-file that no longer loads, or is gone, can "
            "be "
            "put back. The pilot as it is then is backed up too, so a restore can be undone the "
            "same way."),
        QStringLiteral(
            "Changed on disk: when the game writes the pilot-file while it is loaded here, the "
            "boxes show the file as it is now if you changed nothing. With changes of yours, SAVE "
            "asks first: RELOAD drops your changes and shows the file, SAVE ANYWAY writes only "
            "your changes into the file as it is now, CANCEL (Return) leaves both as they are."),
        QStringLiteral(
            "Current mission: it is the mission after the last one completed or skipped. The "
            "game's campaigns have holes (missions never flown before later ones that were won): "
            "they stay as they are. Moving the current mission forward marks only the missions "
            "passed over as completed; moving it back marks every mission from the new one on as "
            "not flown, and SAVE asks first, naming the missions that were flown."),
        QStringLiteral(
            "While X-Wing Alliance runs, SAVE asks first: the game writes the pilot-file when it "
            "exits, over what you saved. When that happens, the status bar says so, the boxes "
            "keep your changes, and SAVE AGAIN writes them into the file as the game left it."),
        QStringLiteral(
            "SERVICE RECORD (VIEW menu, Ctrl+I) shows what the game recorded of the pilot: its "
            "scores, the lasers and warheads that hit, the craft lost, and for each mission how "
            "often it was flown and won, its best score and best time. Vandrel never changes it."),
        QStringLiteral(
            "OPEN RECENT (FILE menu) lists the 8 pilots loaded last; RELOAD (F5) reads the "
            "pilot-file again. A box you changed has its label in bold. UNDO (Ctrl+Z) and REDO "
            "(EDIT menu) take each change back and do it again; REVERT ALL CHANGES puts every box "
            "back as it was loaded."),
        QStringLiteral(
            "The command-line tool vandrel-pilot shows, checks, sets, compares and restores "
            "pilot-files, and prints their service record, with the same code: see "
            "vandrel-pilot --help."),
        QStringLiteral(
            "Where the pilot-files are: in the game's folder. Under Wine, inside the prefix, for "
            "example ~/.wine/drive_c/Program Files (x86)/.../X-Wing Alliance; with Proton or "
            "Steam, in the game's folder under ~/.steam/steam/steamapps/common/."),
    };
    return lines;
}

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
    using window_metrics::place;
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Vandrel Help"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // Created first, so that it comes first in the tab order.
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    place(btnClose, 352, 216, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, &TfrmHelp::btnCloseClick);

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
