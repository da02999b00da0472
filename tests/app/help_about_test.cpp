#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "About.h"
#include "Help.h"
#include "application.h"
#include "main_window_fixture.h"

namespace {

// The guide as the user must see it, trailing spaces included.
const char* const kGuide[] = {
    "What does Vandrel do?",
    "----------------------------------------------",
    "Vandrel is a tiny program which allows the user to easily change certain ",
    "attributes of an X-Wing Alliance pilot. Pilots are XWA-generated files with the .plt ",
    "extension, and can be found in your XWA-directory.",
    "",
    "BEWARE! Always make sure you have a backup of your pilot-file before editing. The ",
    "author of Vandrel does not take any responsibility for damage caused by using ",
    "this program.",
    "",
    "",
    "The Menu",
    "----------------",
    "File",
    "",
    " - Load ",
    "   Loads a pilot.",
    "",
    " - Save ",
    "   Saves a pilot.",
    "",
    " - Close ",
    "   Closes a pilot without saving.",
    "",
    " - Exit",
    "   Quits Vandrel.",
    "",
    "Help",
    "",
    " - Help ",
    "   This text.",
    "",
    " - About ",
    "   Information about Vandrel.",
    "",
    "",
    "Editing your pilot",
    "--------------------------",
    "When you start Vandrel, all the boxes on the screen are disabled. You first need",
    "to load a pilot. To do that, select LOAD from the FILE menu and browse to the ",
    "directory where XWA is installed. There you will see a list of pilots to choose from. ",
    "Select the pilot you wish to edit.",
    "",
    "After having loaded a pilot, the boxes on the main screen will contain values as they ",
    "are stored in the pilot-file. By changing these values, you change the attributes of the ",
    "pilot. The attributes you can change are:",
    "",
    "- Name",
    "  Change the pilot's name (up to 12 characters). This does not affect the filename.",
    "",
    "- Rank",
    "  Change the pilot's rank.",
    "",
    "- Rating",
    "  Change the pilot's rating. Although the highest rating currently available is Jedi",
    "  Master, XWA has internally reserved seven higher ratings. Vandrel therefore ",
    "  offers these seven reserved ratings too, although you won't need them yet.",
    "",
    "- Medals",
    "  Change what Kalidor Crescent the pilot has. The other seven medals are gained by ",
    "  completing each battle.",
    "",
    "- Current mission ",
    "  Change what mission will be flown next. In case you have added extra missions, you",
    "  can use the [Reserved #] settings to select those missions. Otherwise, choosing a ",
    "  [Reserved #] setting will result in having completed the game,  thus being able to view ",
    "  all cutscenes.",
    "",
    "- Skips used",
    "  If you have used one or more mission-skips in the game, this option allow you to reset ",
    "  that number back to zero.",
    "  ",
    "When you're done, select Save from the menu.",
    "",
    "IMPORTANT: If you have changed the pilot's name, you need to load your pilot with ",
    "X-Wing Alliance again before playing, in order for the changes to take effect.",
};

}  // namespace

TEST_F(MainWindowTest, TheAboutWindowComesBeforeTheMainWindow) {
    ASSERT_EQ(dialogs.windows.size(), 1u);
    EXPECT_EQ(dialogs.windows[0].name, "frmAbout");
    EXPECT_FALSE(dialogs.windows[0].mainWindowVisible);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, HelpAndAboutLeaveALoadedPilotAsItWas) {
    load(dir.write("p.plt", fixture::zeroPilot()));
    type(nameBox(), "Hobbie");
    ratingList()->setCurrentIndex(12);
    for (const char* command : {"Help2", "About1"}) {
        trigger(command);
        EXPECT_TRUE(doc().PilotLoaded());
        EXPECT_EQ(nameBox()->text(), "Hobbie");
        EXPECT_EQ(ratingList()->currentIndex(), 12);
        EXPECT_EQ(window->statusText(), "Load succesful");
        EXPECT_EQ(shownTitle(), "Vandrel - p.plt*");
    }
    ASSERT_EQ(dialogs.windows.size(), 3u);
    EXPECT_EQ(dialogs.windows[1].name, "frmHelp");
    EXPECT_EQ(dialogs.windows[2].name, "frmAbout");
}

// Each command of the menus has an entry of its own, " - Save As (Ctrl+Shift+S)", under its
// menu's name.
TEST_F(MainWindowTest, TheHelpNamesEveryCommandOfTheMenus) {
    const QStringList more = TfrmHelp::moreLines();
    for (QAction* top : window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        ASSERT_NE(menu, nullptr);
        const QString menuName = menu->title().remove(QLatin1Char('&'));
        const qsizetype heading = more.indexOf(menuName);
        ASSERT_GE(heading, 0) << menuName.toStdString();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QString name = action->text().remove(QLatin1Char('&'));
            name.remove(QStringLiteral("..."));
            const auto entry =
                std::find_if(more.begin() + heading, more.end(), [&](const QString& line) {
                    return line.startsWith(QStringLiteral(" - ") + name) ||
                           line.contains(QStringLiteral(", ") + name);
                });
            EXPECT_NE(entry, more.end()) << menuName.toStdString() << " > " << name.toStdString();
        }
    }
}

TEST(HelpWindow, ShowsTheGuideReadOnly) {
    FakeDialogs dialogs;
    TfrmHelp help(dialogs);
    auto* memo = help.findChild<QPlainTextEdit*>("Memo2");
    ASSERT_NE(memo, nullptr);
    QStringList expected;
    for (const char* line : kGuide) expected << QString::fromLatin1(line);
    ASSERT_EQ(expected.size(), 76);
    // The guide as it stands, then what the program does beyond it.
    const QStringList shown = memo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(shown.mid(0, 76), expected);
    EXPECT_EQ(shown.mid(76), TfrmHelp::moreLines());
    for (const char* topic : {"Restore Backup", "SAVE ANYWAY", "SAVE AGAIN", "Open Recent",
                              "Reload", "Undo", "vandrel-pilot", "Proton", "Wine"}) {
        EXPECT_TRUE(shown.join(' ').contains(topic)) << topic;
    }
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(help.windowTitle(), "Vandrel Help");
    EXPECT_EQ(help.minimumSize(), help.maximumSize());
}

// Each line of the guide fits the box as it opens; made narrow, the box wraps them, and it never
// scrolls sideways.
TEST(HelpWindow, LongLinesWrapAtTheBoxsWidthOnly) {
    FakeDialogs dialogs;
    TfrmHelp help(dialogs);
    help.show();
    QTest::qWait(20);
    auto* memo = help.findChild<QPlainTextEdit*>("Memo2");
    // A block is laid out once it has been scrolled into view.
    auto linesOfBlock = [memo](int block) {
        QTextCursor at(memo->document()->findBlockByNumber(block));
        memo->setTextCursor(at);
        memo->ensureCursorVisible();
        QTest::qWait(5);
        return memo->document()->findBlockByNumber(block).layout()->lineCount();
    };
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
    // On a screen too narrow for the guide in the font in use, the box takes what there is and
    // lines wrap, as they should.
    const int screen = help.screen()->availableGeometry().width();
    const bool roomy = help.width() < screen * 9 / 10;
    int longest = 0;
    for (int i = 0; i < 76; ++i) {
        if (roomy) {
            EXPECT_EQ(linesOfBlock(i), 1) << "guide line " << i + 1;
        }
        const auto width = [memo](int line) {
            return memo->fontMetrics().horizontalAdvance(TfrmHelp::guideLines()[line]);
        };
        if (width(i) > width(longest)) longest = i;
    }
    int paragraph = 76;
    for (int i = 76; i < memo->document()->blockCount(); ++i) {
        if (memo->document()->findBlockByNumber(i).length() >
            memo->document()->findBlockByNumber(paragraph).length()) {
            paragraph = i;
        }
    }
    EXPECT_GT(linesOfBlock(paragraph), 1) << "a paragraph after the guide wraps";
    memo->resize(memo->width() / 2, memo->height());
    QTest::qWait(20);
    EXPECT_GT(linesOfBlock(longest), 1);
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
}

TEST(HelpWindow, CloseButtonComesFirstAndClosesIt) {
    FakeDialogs dialogs;
    TfrmHelp help(dialogs);
    auto* close = help.findChild<QPushButton*>("btnClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Close");
    std::vector<QWidget*> chain;
    for (QWidget* w = help.nextInFocusChain(); w != &help; w = w->nextInFocusChain()) {
        if (w == close || w == help.findChild<QPlainTextEdit*>("Memo2")) chain.push_back(w);
    }
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], close);
    help.show();
    close->click();
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(help.result(), QDialog::Accepted);
}

TEST(AboutWindow, ShowsThePictureAndTheVersion) {
    FakeDialogs dialogs;
    TfrmAbout about(dialogs);
    EXPECT_EQ(about.windowTitle(), "About Vandrel");
    EXPECT_EQ(about.findChild<QLabel*>("Label6")->text(), "Version 1.0 final");
    for (auto* label : about.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains('@')) << "no made-up address";
        // Colours come from the palette, so that a dark theme stays readable.
        EXPECT_FALSE(label->testAttribute(Qt::WA_SetPalette)) << label->text().toStdString();
    }
    auto* image = about.findChild<QLabel*>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull());
    for (auto* label : about.findChildren<QLabel*>()) {
        if (label == image) continue;
        EXPECT_LE(label->geometry().right(), about.width()) << label->text().toStdString();
    }
    auto* ok = about.findChild<QPushButton*>("btnOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "&Ok");
    about.show();
    ok->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutWindow, ThePictureIsStretchedToFillItsBox) {
    FakeDialogs dialogs;
    TfrmAbout about(dialogs);
    auto* image = about.findChild<QLabel*>("Image1");
    ASSERT_NE(image, nullptr);
    // Four pixels, one colour each: stretched, each takes a quarter of the box.
    const QRgb colours[2][2] = {{qRgb(200, 0, 0), qRgb(0, 200, 0)},
                                {qRgb(0, 0, 200), qRgb(200, 200, 0)}};
    QImage quarters(2, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) quarters.setPixel(x, y, colours[y][x]);
    }
    image->setPixmap(QPixmap::fromImage(quarters));
    const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), image->size());
    const int w = shown.width(), h = shown.height();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            for (QPoint at : {QPoint(x ? w - 1 : 0, y ? h - 1 : 0),
                              QPoint(x ? w * 3 / 4 : w / 4, y ? h * 3 / 4 : h / 4)}) {
                EXPECT_EQ(shown.pixel(at), colours[y][x]) << at.x() << "," << at.y();
            }
        }
    }
}

TEST(AboutWindow, TheStoredPictureIsAColourPictureOfItsSize) {
    QImage picture = TfrmAbout::picture();
    EXPECT_EQ(picture.size(), QSize(329, 425));
    EXPECT_FALSE(picture.allGray());
}

TEST(AboutWindow, ADamagedPictureGivesNoPictureAndNoCrash) {
    QFile file(":/resources/about.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray good = file.readAll();
    EXPECT_TRUE(TfrmAbout::decodePicture(good.left(good.size() / 3)).isNull());
    EXPECT_TRUE(TfrmAbout::decodePicture(QByteArray("not a picture")).isNull());
}

TEST(AboutWindow, TakesThePictureDecodedAheadAndDecodesItsOwnAfter) {
    TfrmAbout::preparePicture();
    for (int window = 0; window < 2; ++window) {
        FakeDialogs dialogs;
        TfrmAbout about(dialogs);
        const QPixmap shown = about.findChild<QLabel*>("Image1")->pixmap();
        EXPECT_EQ(shown.size(), QSize(329, 425)) << "window " << window;
        EXPECT_FALSE(shown.toImage().allGray()) << "window " << window;
    }
}

TEST(ProgramIcon, IsStoredWithTheProgramAndDecodedWhenAskedFor) {
    QIcon icon = application::icon();
    EXPECT_FALSE(icon.isNull());
    // X11 sends the sizes it can: each size the desktop has, not just the largest.
    EXPECT_EQ(
        icon.availableSizes(),
        (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    EXPECT_FALSE(icon.pixmap(32).isNull());
}

TEST(ProgramIcon, TheStyleStillGivesItsStandardIcons) {
    const QString before = QApplication::style()->name();
    application::describe();
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    EXPECT_FALSE(warning.isNull());
    EXPECT_FALSE(warning.pixmap(32).isNull());
    QApplication::setStyle(before);
    EXPECT_EQ(QApplication::applicationName(), "Vandrel");
}
