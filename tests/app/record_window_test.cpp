// The Service Record window beside the main window: where it opens, the size it keeps, the order
// and place of its missions across saves, reloads and loads, and the problems it lists.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>

#include "Record.h"
#include "flights.h"
#include "main_window_fixture.h"
#include "pilot_check.h"
#include "pilot_layout.h"
#include "window_metrics.h"

using fixture::Bytes;
using namespace pilot_layout;

// The Service Record and the Pilots window open beside the main window: whole where a side has
// the room, else cut to the side with the most, and over it only where no side keeps two thirds.
TEST(WindowPlacement, BesideTheMainWindowWholeOrCutAndOverItOnlyWithoutRoom) {
    struct Case {
        const char* what;
        QRect main;
        QSize size;
        QRect screen;
        QRect place;
    };
    const QRect hd(0, 0, 1920, 1080);
    // The main window as this platform's font draws it, centred on the screen.
    const QRect centred(712, 387, 496, 306);
    const Case cases[] = {
        {"room on the right", {100, 100, 800, 600}, {700, 520}, hd, {900, 100, 700, 520}},
        {"room on the left only", {1000, 200, 800, 600}, {700, 520}, hd, {300, 200, 700, 520}},
        {"room below only", {0, 0, 1920, 500}, {700, 520}, hd, {0, 500, 700, 520}},
        {"moved up onto the screen", {100, 700, 800, 300}, {700, 520}, hd, {900, 560, 700, 520}},
        {"the record, centred: cut to the right", centred, {900, 650}, hd, {1208, 387, 712, 650}},
        {"the Pilots window, centred: cut to the room below",
         centred,
         {1100, 480},
         hd,
         {712, 693, 1100, 387}},
        {"the side with the most room, though not the first",
         {0, 0, 1300, 200},
         {700, 900},
         hd,
         {0, 200, 700, 880}},
        {"two thirds of its width kept", {0, 0, 1320, 800}, {900, 500}, hd, {1320, 0, 600, 500}},
        {"less than two thirds: over the right, which covers least",
         {0, 0, 1321, 800},
         {900, 500},
         hd,
         {1020, 0, 900, 500}},
        {"the main window past the screen's left edge: cut below, on the screen",
         {-300, 0, 2000, 600},
         {700, 520},
         hd,
         {0, 600, 700, 480}},
        {"no room: the right covers least",
         {200, 100, 1500, 900},
         {700, 520},
         hd,
         {1220, 100, 700, 520}},
        {"no room: the left covers least",
         {400, 100, 1500, 900},
         {700, 520},
         hd,
         {0, 100, 700, 520}},
        {"a small screen, centred: no room, over it",
         {264, 231, 496, 306},
         {900, 650},
         {0, 0, 1024, 768},
         {124, 118, 900, 650}},
        {"larger than the screen: cut to the room beside",
         {0, 0, 400, 300},
         {2500, 1200},
         hd,
         {400, 0, 1520, 1080}},
        {"a second screen",
         {2000, 100, 600, 400},
         {500, 400},
         {1920, 0, 1280, 1024},
         {2600, 100, 500, 400}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_metrics::beside(c.main, c.size, c.screen), c.place) << c.what;
    }
    // A window of columns is cut to the widest room beside, on a desktop's screens: on the
    // right of a main window in the middle, as high as it is.
    using window_metrics::Cut;
    const QRect laptop(0, 0, 1280, 800);
    const QRect centredOnLaptop(392, 247, 496, 306);
    EXPECT_EQ(window_metrics::beside(centred, {1374, 480}, hd, {300, 200}, Cut::ToTheRoomBeside),
              QRect(1208, 387, 712, 480));
    EXPECT_EQ(window_metrics::beside(centredOnLaptop, {1374, 480}, laptop, {300, 200},
                                     Cut::ToTheRoomBeside),
              QRect(888, 247, 392, 480));
    EXPECT_EQ(window_metrics::beside({0, 0, 1200, 800}, {1374, 480}, hd, {300, 200},
                                     Cut::ToTheRoomBeside),
              QRect(1200, 0, 720, 480));
    // Whole where it fits; and where the room beside is narrower than it can be, as any other.
    EXPECT_EQ(window_metrics::beside(centred, {600, 480}, hd, {300, 200}, Cut::ToTheRoomBeside),
              QRect(1208, 387, 600, 480));
    EXPECT_EQ(window_metrics::beside(centredOnLaptop, {1374, 480}, laptop, {400, 200},
                                     Cut::ToTheRoomBeside),
              window_metrics::beside(centredOnLaptop, {1374, 480}, laptop, {400, 200}));
    // Cut to the room on the right it would be smaller than it can be: over the main window.
    EXPECT_EQ(window_metrics::beside({0, 0, 1320, 800}, {900, 500}, hd, {601, 200}),
              QRect(1020, 0, 900, 500));
    EXPECT_EQ(window_metrics::beside({0, 0, 1320, 800}, {900, 500}, hd, {600, 200}),
              QRect(1320, 0, 600, 500));
}

class RecordWindowTest : public MainWindowTest {
  protected:
    TfrmRecord* open() {
        trigger("Servicerecord1");
        settle(50);
        return window->findChild<TfrmRecord*>("frmRecord");
    }
    QTableWidget* missions() const {
        return window->findChild<TfrmRecord*>("frmRecord")->findChild<QTableWidget*>("grdMissions");
    }
    QSize storedSize() const { return world.settings->value("ServiceRecord/size").toSize(); }
};

// The headless screen is 800 by 600: beside the main window at its top left, there is room below
// it for a record window with no battles to show.
TEST_F(RecordWindowTest, OpensBesideTheMainWindowAtTheSizeItWasGivenLast) {
    world.settings->setValue("ServiceRecord/size", QSize(520, 250));
    fixture::GamePilot fresh;
    load(dir.write("NEW.plt", fixture::gamePilot(fresh)));
    window->move(0, 0);
    settle(50);
    TfrmRecord* record = open();
    ASSERT_NE(record, nullptr);
    const QRect main = window->frameGeometry();
    const QRect screen = window->screen()->availableGeometry();
    if (screen.height() - main.height() <= 250) {
        // Windows' headless platform has a screen of 240 x 320.
        GTEST_SKIP() << "no room below the main window on this headless screen";
    }
    ASSERT_LT(screen.width() - main.width(), 520) << "room on the right, which comes first";
    EXPECT_EQ(record->size(), QSize(520, 250));
    EXPECT_EQ(record->frameGeometry().topLeft(), QPoint(main.left(), main.bottom() + 1));
    EXPECT_FALSE(record->frameGeometry().intersects(main));

    record->resize(560, 270);
    record->close();
    EXPECT_EQ(storedSize(), QSize(560, 270));
    // Opened again, it is beside the main window again, wherever the player had moved it.
    record->move(200, 100);
    EXPECT_EQ(open()->frameGeometry().topLeft(), QPoint(main.left(), main.bottom() + 1));
    EXPECT_EQ(record->size(), QSize(560, 270));
}

// As wide as the screen, and higher than the room below the main window by a quarter: it is cut
// to that room rather than laid over the main window.
TEST_F(RecordWindowTest, IsCutToTheRoomBesideTheMainWindowRatherThanCoverIt) {
    load(dir.write("KEYAN.plt", fixture::campaignPilot()));
    window->move(0, 0);
    settle(50);
    const QRect main = window->frameGeometry();
    const QRect screen = window->screen()->availableGeometry();
    const int room = screen.bottom() - main.bottom();
    const QSize size(screen.width(), room * 5 / 4);
    if (room < 300 || size.height() > screen.height()) {
        // Windows' headless platform has a screen of 240 x 320.
        GTEST_SKIP() << "no room below the main window on this headless screen";
    }
    QSettings(QStringLiteral("vandrel"), QStringLiteral("vandrel"))
        .setValue("ServiceRecord/size", size);
    TfrmRecord* record = open();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frameGeometry(), QRect(0, main.bottom() + 1, size.width(), room));
    EXPECT_FALSE(record->frameGeometry().intersects(main));
}

TEST_F(RecordWindowTest, KeepsTheOrderAndPlaceOfItsMissionsAcrossSavesReloadsAndLoads) {
    const std::filesystem::path path = dir.write("KEYAN.plt", fixture::campaignPilot());
    load(path);
    open();
    QTableWidget* rows = missions();
    rows->sortByColumn(4, Qt::DescendingOrder);  // best score, highest first
    settle(50);
    QScrollBar* scroll = rows->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    const int place = scroll->maximum() / 2;
    scroll->setValue(place);
    const QString firstRow = rows->item(0, 0)->text();
    ASSERT_EQ(firstRow, "4");

    auto expectKept = [&](const char* after, int expectedPlace) {
        settle(50);
        EXPECT_EQ(rows->horizontalHeader()->sortIndicatorSection(), 4) << after;
        EXPECT_EQ(rows->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder) << after;
        EXPECT_EQ(rows->item(0, 0)->text(), firstRow) << after;
        EXPECT_EQ(scroll->value(), expectedPlace) << after;
    };
    rankList()->setCurrentIndex(5);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    expectKept("a save", place);
    trigger("Reload1");
    expectKept("a reload", place);
    trigger("Close1");
    load(path);
    expectKept("a load of the same pilot", place);
    // Another pilot is seen from its top, in the order chosen.
    Bytes other = fixture::campaignPilot();
    fixture::setName(other, "Corran");
    load(dir.write("CORRAN.plt", other));
    expectKept("a load of another pilot", 0);
}

// A row for each place with its kills, assists and both by the enemy's skill; the craft types on
// demand, a type beyond a place's table left blank there; none of it for a pilot who never scored.
TEST_F(RecordWindowTest, ShowsKillsAndAssistsByPlaceAndByCraftTypeOnDemand) {
    load(dir.write("EVERYWHERE.plt", fixture::gamePilot(fixture::everyPlace())));
    TfrmRecord* record = open();
    ASSERT_NE(record, nullptr);
    auto rowText = [](const QTableWidget* table, int row) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(row, c);
            cells << (item ? item->text() : QString());
        }
        return cells.join(" | ");
    };
    auto* places = record->findChild<QTableWidget*>("grdTallies");
    ASSERT_NE(places, nullptr);
    EXPECT_TRUE(places->isVisible());
    QStringList headers;
    for (int c = 0; c < places->columnCount(); ++c)
        headers << places->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join(" | "),
              "Place | Kills | Assists | Novice | Officer | Veteran | Ace | Top Ace | Super Ace");
    ASSERT_EQ(places->rowCount(), 3);
    EXPECT_EQ(rowText(places, 0),
              "Tour of Duty | 275 | 84 | 55 / 16 | 55 / 17 | 55 / 17 | "
              "55 / 17 | 55 / 17 | 0 / 0");
    EXPECT_EQ(rowText(places, 1),
              "Azzameen | 26 | 2 | 5 / 0 | 5 / 0 | 5 / 0 | 5 / 1 | 6 / 1 | 0 / 0");
    EXPECT_EQ(rowText(places, 2),
              "Combat simulator | 50 | 15 | 10 / 3 | 10 / 3 | 10 / 3 | "
              "10 / 3 | 10 / 3 | 0 / 0");

    auto* types = record->findChild<QTableWidget*>("grdCraftTypes");
    ASSERT_NE(types, nullptr);
    EXPECT_FALSE(types->isVisible());
    record->findChild<QPushButton*>("btnCraftTypes")->click();
    settle(50);
    EXPECT_TRUE(types->isVisible());
    QStringList numbers;
    for (int r = 0; r < types->rowCount(); ++r) numbers << types->item(r, 0)->text();
    EXPECT_EQ(numbers.join(" "), "0 1 3 5 37 120 227 511 512");
    EXPECT_EQ(rowText(types, 1), "1 | 77 | 30 | 0 | 0 | 30 | 0");
    EXPECT_EQ(rowText(types, 7), "511 |  |  | 0 | 0 | 20 | 0");
    EXPECT_EQ(rowText(types, 8), "512 |  |  | 6 | 0 |  | ");

    fixture::GamePilot fresh;
    load(dir.write("NEW.plt", fixture::gamePilot(fresh)));
    EXPECT_FALSE(places->isVisible());
    EXPECT_FALSE(record->findChild<QPushButton*>("btnCraftTypes")->isVisible());
}

TEST(RecordProblems, ListedAtTheTopInTheChecksWordsAndGoneWithThePilot) {
    const EditorWorld world = EditorWorld::ofThisProcess();
    world.settings->clear();
    Bytes bad = fixture::campaignPilot();
    bad[RatingOffset] = 40;
    fixture::set32(bad, TourOfDutyKillsCopyOffset + 4, 80);
    TfrmRecord record(world.settings);
    record.show();
    auto* problems = record.findChild<QLabel*>("lblProblems");
    ASSERT_NE(problems, nullptr);
    EXPECT_FALSE(problems->isVisible());

    record.showPilot(bad, "BAD.plt");
    record.showProblems(pilot_check::problems(bad));
    EXPECT_TRUE(problems->isVisible());
    EXPECT_EQ(problems->text().toStdString(),
              "2 problems found:\n\xE2\x80\xA2 rating 40 is not in its table (0 to 31)\n"
              "\xE2\x80\xA2 Tour of Duty kills of craft type 1: 77, its copy 80");
    record.showProblems({"mission 40 has status 3 (0, 1 or 2 expected)"});
    EXPECT_EQ(problems->text().toStdString(),
              "1 problem found:\n\xE2\x80\xA2 mission 40 has status 3 (0, 1 or 2 expected)");

    // The next pilot comes with its own problems, or none.
    record.showPilot(fixture::campaignPilot(), "KEYAN.plt");
    EXPECT_FALSE(problems->isVisible());
    record.showProblems({"x"});
    record.showPilot(std::nullopt, {});
    EXPECT_FALSE(problems->isVisible());
}

// A damaged pilot's negative numbers are grouped the same way, their sign in front.
TEST(RecordNumbers, NegativeOnesAreGroupedWithTheirSign) {
    const EditorWorld world = EditorWorld::ofThisProcess();
    world.settings->clear();
    Bytes bad = fixture::campaignPilot();
    fixture::set32(bad, TotalScoreOffset, -1204);
    fixture::set32(bad, missionRecordOffset(4) + RecordBestScore, -2147483647 - 1);
    TfrmRecord record(world.settings);
    record.showPilot(bad, "BAD.plt");
    EXPECT_TRUE(
        record.findChild<QLabel*>("lblSummary")->text().startsWith("Total score: -1 204\n"));
    EXPECT_EQ(record.findChild<QTableWidget*>("grdMissions")->item(3, 4)->text(), "-2 147 483 648");
}

TEST_F(RecordWindowTest, ListsThePilotsRecentFlightsFromTheLog) {
    const std::string pilot = fixture::utf8(dir.write("FLOWN.plt", fixture::campaignPilot()));
    const std::optional<std::string> log = flights::logPath(world.finder);
    ASSERT_TRUE(log);
    flights::Flight flight;
    flight.program = "XWingAlliance.exe";
    flight.status = "exit 0";
    flights::PilotFlight flown;
    flown.path = pilot;
    flown.state = flights::PilotFlight::State::Changed;
    flown.changes = {"1 mission flown, 1 passed (mission 31)", "gained: kills +3"};
    flights::PilotFlight other;
    other.path = fixture::utf8(dir.file("OTHER.plt"));
    flight.pilots = {other, flown};
    flights::log(*log, flight);
    load(dir.file("FLOWN.plt"));
    const auto* label = open()->findChild<QLabel*>("lblFlights");
    std::filesystem::remove(os_file::fsPath(*log));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    const QStringList lines = label->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Recent flights:");
    EXPECT_TRUE(
        lines[1].endsWith(" (exit 0): 1 mission flown, 1 passed (mission 31); gained: kills +3"))
        << lines[1].toStdString();
}
