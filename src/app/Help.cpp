#include "Help.h"

#include <QPlainTextEdit>
#include <QPushButton>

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

const QStringList& TfrmHelp::backupLines() {
    static const QStringList lines = {
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("Backups"),
        QStringLiteral("-----------"),
        QStringLiteral(
            "Before every save, Vandrel copies the pilot-file as it is into its own backups"),
        QStringLiteral(
            "folder: ~/.local/share/vandrel/backups on Linux, %APPDATA%\\vandrel\\backups on"),
        QStringLiteral(
            "Windows, in a folder of that pilot's own. It keeps the 20 newest copies of each"),
        QStringLiteral(
            "pilot. To go back to one, select RESTORE BACKUP from the FILE menu: with a pilot"),
        QStringLiteral(
            "loaded it lists that pilot's copies; with none, first the pilots that have copies,"),
        QStringLiteral(
            "so that a pilot-file that no longer loads, or is gone, can be put back. The pilot"),
        QStringLiteral("as it is then is backed up too, so a restore can be undone the same way."),
    };
    return lines;
}

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
    using window_metrics::place;
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Vandrel Help"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(window_metrics::scaled(QSize(435, 248)));

    // Created first, so that it comes first in the tab order.
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    place(btnClose, 352, 216, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, &TfrmHelp::btnCloseClick);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    // The guide's own line breaks are the only ones: a line wider than the window scrolls.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setPlainText((guideLines() + backupLines()).join(QLatin1Char('\n')));
    place(Memo2, 0, 0, 435, 209);

    btnClose->setFocus();
    window_metrics::centerOnScreen(this);
}

void TfrmHelp::btnCloseClick() { accept(); }
