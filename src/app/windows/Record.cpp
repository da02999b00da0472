#include "Record.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "pilot_layout.h"
#include "pilot_record.h"
#include "pilot_text.h"
#include "window_metrics.h"

namespace {

enum Column { Number, Title, Status, Flown, BestScore, BestTime, Bonus, Columns };
enum BattleColumn { Stage, Passed, Score, Time, StageBonus, BattleColumns };
enum TallyColumn {
    TallyPlace,
    TallyKills,
    TallyAssists,
    TallySkills,
    TallyColumns = TallySkills + pilot_layout::Skills
};
// The craft type, then each place's kills and assists, in the order of pilot_record::Places.
enum CraftColumn { CraftType, FirstCount, CraftColumns = FirstCount + 6 };
static_assert(CraftColumns - FirstCount ==
              static_cast<int>(pilot_record::Places.size() * pilot_record::Kinds.size()));

// Sorts numbers as numbers and times by their seconds, not as text.
class NumberItem : public QTableWidgetItem {
  public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toLongLong() < other.data(Qt::UserRole).toLongLong();
    }
};

// A cell that sorts by `sortKey` while it shows `text`.
QTableWidgetItem* numberCell(const QString& text, qint64 sortKey) {
    auto* item = new NumberItem;
    item->setData(Qt::DisplayRole, text);
    item->setData(Qt::UserRole, sortKey);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

using pilot_text::number;

// What Ctrl+C gives a spreadsheet of a cell that shows a number grouped: the bare number.
constexpr int CopyRole = Qt::UserRole + 1;

// A count, grouped as the windows show numbers, sorted and copied as the number it is.
QTableWidgetItem* countCell(qint64 n) {
    QTableWidgetItem* item = numberCell(number(n), n);
    item->setData(CopyRole, QString::number(n));
    return item;
}

// "4 457 of 9 172 hit, 48.6 %", its counts grouped as every number the windows show; without the
// rate when nothing was fired.
QString hits(std::int32_t hit, std::int32_t fired) {
    QString text = TfrmRecord::tr("%1 of %2 hit").arg(number(hit), number(fired));
    if (fired > 0) text += QStringLiteral(", %1 %").arg(100.0 * hit / fired, 0, 'f', 1);
    return text;
}

QString placeName(pilot_record::Place place) {
    switch (place) {
        case pilot_record::Place::TourOfDuty:
            return TfrmRecord::tr("Tour of Duty");
        case pilot_record::Place::Azzameen:
            return TfrmRecord::tr("Azzameen");
        case pilot_record::Place::Simulator:
            break;
    }
    return TfrmRecord::tr("Combat simulator");
}

// As high as `rows` rows, and cut rather than scrolled when narrow.
void fitRows(QTableWidget* table, int rows) {
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                          rows * table->verticalHeader()->defaultSectionSize() +
                          2 * table->frameWidth());
}

// Whether a place has a kill or an assist counted in either way.
bool anyCounted(const pilot_record::PlaceRecord& scored) {
    for (pilot_record::Kind kind : pilot_record::Kinds) {
        const pilot_record::Tally& t = scored.of(kind);
        if (t.total() != 0 || t.bySkill != pilot_record::SkillCounts{}) return true;
    }
    return false;
}

// The most craft types shown at once; more scroll.
constexpr int CraftRowsShown = 8;

constexpr QLatin1String SizeKey("ServiceRecord/size");

}  // namespace

TfrmRecord::TfrmRecord(std::shared_ptr<QSettings> settings, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("frmRecord"));
    setWindowTitle(tr("Service Record"));
    setAccessibleName(tr("Service Record"));
    // A row as high as its text, so that more missions show at once.
    rowHeight_ = fontMetrics().height() + window_metrics::scaled(6);

    lblProblems = buildLabel("lblProblems");
    lblProblems->setWordWrap(true);
    lblProblems->hide();
    lblSummary = buildLabel("lblSummary");
    pnlTallies = buildTallies();
    buildBattles();
    buildMissions();

    // The sections one below the other; the missions take the height that is left.
    auto* layout = new QVBoxLayout(this);
    for (QWidget* section :
         std::initializer_list<QWidget*>{lblProblems, lblSummary, pnlTallies, grdBattles})
        layout->addWidget(section);
    layout->addWidget(grdMissions, 1);
    layout->addWidget(makeFlights());
    const QSize size = settings_->value(SizeKey).toSize();
    resize(size.isValid() ? size : window_metrics::scaled(QSize(720, 520)));
    showPilot(std::nullopt, {});
}

QLabel* TfrmRecord::buildLabel(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QTableWidget* TfrmRecord::buildTable(QWidget* parent, const char* name, const QString& shownAs,
                                     const QStringList& headers) const {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(shownAs);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight_);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

QWidget* TfrmRecord::buildTallies() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlTallies"));
    QStringList headers = {tr("Place"), tr("Kills"), tr("Assists")};
    for (const std::string_view skill : pilot_layout::SkillTitles)
        headers << pilot_text::toQString(skill);
    grdTallies = buildTable(panel, "grdTallies", tr("Kills and assists"), headers);
    grdTallies->setRowCount(static_cast<int>(pilot_record::Places.size()));
    for (int column = TallySkills; column < TallyColumns; ++column) {
        grdTallies->horizontalHeaderItem(column)->setToolTip(
            tr("Kills / assists of enemies of this skill"));
    }
    grdTallies->horizontalHeader()->setSectionResizeMode(TallyPlace, QHeaderView::Stretch);
    fitRows(grdTallies, grdTallies->rowCount());

    btnCraftTypes = new QPushButton(tr("By &craft type"), panel);
    btnCraftTypes->setObjectName(QStringLiteral("btnCraftTypes"));
    btnCraftTypes->setCheckable(true);
    grdCraftTypes =
        buildTable(panel, "grdCraftTypes", tr("Kills and assists by craft type"),
                   {tr("Craft type"), tr("Tour of Duty kills"), tr("Tour of Duty assists"),
                    tr("Azzameen kills"), tr("Azzameen assists"), tr("Combat simulator kills"),
                    tr("Combat simulator assists")});
    grdCraftTypes->sortByColumn(CraftType, Qt::AscendingOrder);
    grdCraftTypes->hide();
    connect(btnCraftTypes, &QPushButton::toggled, grdCraftTypes, &QWidget::setVisible);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins({});
    layout->addWidget(grdTallies);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCraftTypes);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(grdCraftTypes);
    return panel;
}

void TfrmRecord::buildBattles() {
    grdBattles =
        buildTable(this, "grdBattles", tr("Battles"),
                   {tr("Stage"), tr("Passed"), tr("Best scores"), tr("Best times"), tr("Bonus")});
    grdBattles->horizontalHeader()->setSectionResizeMode(Stage, QHeaderView::Stretch);
}

void TfrmRecord::buildMissions() {
    grdMissions = buildTable(this, "grdMissions", tr("Missions"),
                             {tr("No."), tr("Mission"), tr("Status"), tr("Flown"), tr("Best score"),
                              tr("Best time"), tr("Bonus")});
    grdMissions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdMissions->horizontalHeader()->setSectionResizeMode(Title, QHeaderView::Stretch);
    grdMissions->installEventFilter(this);
    grdMissions->sortByColumn(Number, Qt::AscendingOrder);
}

TfrmRecord::~TfrmRecord() {
    // Open when the program ends: it has had no hide.
    if (isVisible()) saveSize();
}

void TfrmRecord::showPilot(const std::optional<pilot_io::Bytes>& content, const QString& fileName) {
    if (grdMissions->rowCount() > 0) shownScroll_ = grdMissions->verticalScrollBar()->value();
    showProblems({});
    grdMissions->setSortingEnabled(false);
    grdMissions->setRowCount(0);
    if (!content) {
        pnlTallies->hide();
        showBattles({});
        setWindowTitle(tr("Service Record"));
        lblSummary->setText(tr("No pilot loaded."));
        lblSummary->setAccessibleName(lblSummary->text());
        return;
    }
    setWindowTitle(tr("Service Record - %1").arg(fileName));
    const pilot_record::Record r = pilot_record::read(*content);
    showSummary(r);
    showTallies(r);
    showBattles(pilot_record::battles(r));
    showMissions(r);
    if (fileName != shownFile_) {
        shownFile_ = fileName;
        shownScroll_ = 0;
    }
    // The rows are laid out anew first, or the scroll bar would still have the range of none.
    grdMissions->doItemsLayout();
    grdMissions->verticalScrollBar()->setValue(shownScroll_);
}

void TfrmRecord::showSummary(const pilot_record::Record& r) {
    const QString summary =
        tr("Total score: %1\n"
           "Tour of Duty score: %2    Azzameen score: %3    Simulator score: %4\n"
           "Lasers: %5\n"
           "Warheads: %6\n"
           "Craft lost: %7\n"
           "Total bonus: %8")
            .arg(number(r.totalScore), number(r.tourOfDutyScore), number(r.azzameenScore),
                 number(r.simulatorScore), hits(r.lasersHit, r.lasersFired),
                 hits(r.warheadsHit, r.warheadsFired), number(r.craftLost), number(r.totalBonus));
    lblSummary->setText(summary);
    lblSummary->setAccessibleName(summary);
}

void TfrmRecord::showTallies(const pilot_record::Record& r) {
    bool any = false;
    for (pilot_record::Place place : pilot_record::Places) {
        const int row = static_cast<int>(place);
        const pilot_record::PlaceRecord& scored = r.at(place);
        grdTallies->setItem(row, TallyPlace, new QTableWidgetItem(placeName(place)));
        grdTallies->setItem(row, TallyKills, countCell(scored.kills.total()));
        grdTallies->setItem(row, TallyAssists, countCell(scored.assists.total()));
        for (std::size_t skill = 0; skill < scored.kills.bySkill.size(); ++skill) {
            auto* item = new QTableWidgetItem(tr("%1 / %2").arg(
                number(scored.kills.bySkill[skill]), number(scored.assists.bySkill[skill])));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdTallies->setItem(row, TallySkills + static_cast<int>(skill), item);
        }
        any = any || anyCounted(scored);
    }
    // A pilot who never scored one has no table to read.
    pnlTallies->setVisible(any);
    showCraftTypes(r);
}

void TfrmRecord::showCraftTypes(const pilot_record::Record& r) {
    grdCraftTypes->setSortingEnabled(false);
    grdCraftTypes->setRowCount(0);
    std::size_t types = 0;
    for (const pilot_record::PlaceRecord& scored : r.places)
        types = std::max(types, scored.kills.byCraft.size());
    for (std::size_t type = 0; type < types; ++type) {
        // A type beyond a place's table has no count there, not a count of none.
        auto countOf = [type](const pilot_record::Tally& t) -> const std::int32_t* {
            return type < t.byCraft.size() ? &t.byCraft[type] : nullptr;
        };
        bool counted = false;
        for (const pilot_record::PlaceRecord& scored : r.places) {
            for (pilot_record::Kind kind : pilot_record::Kinds) {
                const std::int32_t* count = countOf(scored.of(kind));
                counted = counted || (count && *count != 0);
            }
        }
        if (!counted) continue;
        const int row = grdCraftTypes->rowCount();
        grdCraftTypes->insertRow(row);
        grdCraftTypes->setItem(row, CraftType,
                               numberCell(QString::number(type), static_cast<qint64>(type)));
        int column = FirstCount;
        for (const pilot_record::PlaceRecord& scored : r.places) {
            for (pilot_record::Kind kind : pilot_record::Kinds) {
                if (const std::int32_t* count = countOf(scored.of(kind)))
                    grdCraftTypes->setItem(row, column, countCell(*count));
                ++column;
            }
        }
    }
    fitRows(grdCraftTypes, std::min(grdCraftTypes->rowCount(), CraftRowsShown));
    grdCraftTypes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdCraftTypes->setSortingEnabled(true);
}

void TfrmRecord::showMissions(const pilot_record::Record& r) {
    using namespace pilot_layout;
    grdMissions->setRowCount(MissionSlots);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (const pilot_record::Mission& m : r.missions) {
        const int row = m.number - 1;
        QTableWidgetItem* items[Columns] = {
            numberCell(QString::number(m.number), m.number),
            new QTableWidgetItem(pilot_text::title(MissionTitles, row)),
            new QTableWidgetItem(QString::fromStdString(pilot_record::statusText(m.status))),
            countCell(m.flown),
            countCell(m.bestScore),
            numberCell(QString::fromStdString(pilot_record::timeText(m.bestTimeSeconds)),
                       m.bestTimeSeconds),
            countCell(m.bonus),
        };
        for (int column = 0; column < Columns; ++column) {
            // A mission never flown is greyed for the eye; its status says it for the ear.
            if (m.flown == 0) items[column]->setForeground(grey);
            grdMissions->setItem(row, column, items[column]);
        }
    }
    // Sorted again by the column and in the order the player chose last.
    grdMissions->setSortingEnabled(true);
}

void TfrmRecord::showProblems(const std::vector<std::string>& problems) {
    QStringList lines;
    lines << (problems.size() == 1 ? tr("1 problem found:")
                                   : tr("%1 problems found:").arg(problems.size()));
    for (const std::string& problem : problems)
        lines << QStringLiteral("\u2022 ") + QString::fromStdString(problem);
    lblProblems->setText(problems.empty() ? QString() : lines.join(QLatin1Char('\n')));
    lblProblems->setAccessibleName(lblProblems->text());
    lblProblems->setVisible(!problems.empty());
}

void TfrmRecord::showBattles(const std::vector<pilot_record::Battle>& battles) {
    grdBattles->setRowCount(0);
    for (const pilot_record::Battle& b : battles) {
        if (!b.played) continue;
        const int row = grdBattles->rowCount();
        grdBattles->insertRow(row);
        QTableWidgetItem* items[BattleColumns] = {
            new QTableWidgetItem(QString::fromStdString(b.stage)),
            numberCell(tr("%1 of %2").arg(b.passed).arg(b.missions), b.passed),
            countCell(b.score),
            numberCell(QString::fromStdString(pilot_record::timeText(b.timeSeconds)),
                       b.timeSeconds),
            countCell(b.bonus),
        };
        for (int column = 0; column < BattleColumns; ++column)
            grdBattles->setItem(row, column, items[column]);
    }
    // The missions below take the rest of the height.
    grdBattles->setVisible(grdBattles->rowCount() > 0);
    fitRows(grdBattles, grdBattles->rowCount());
}

QString TfrmRecord::selectedText() const {
    QList<int> rows;
    for (const QModelIndex& index : grdMissions->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < Columns; ++column) {
            const QTableWidgetItem* item = grdMissions->item(row, column);
            const QVariant copied = item->data(CopyRole);
            cells << (copied.isValid() ? copied.toString() : item->text());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TfrmRecord::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened, not brought back from an icon, where the player left it.
    if (!event->spontaneous() && parentWidget()) {
        window_metrics::placeBeside(this, parentWidget()->window());
    }
}

void TfrmRecord::hideEvent(QHideEvent* event) {
    saveSize();
    QWidget::hideEvent(event);
}

void TfrmRecord::saveSize() const {
    settings_->setValue(SizeKey, size());
    settings_->sync();
}

bool TfrmRecord::eventFilter(QObject* watched, QEvent* event) {
    // The table would copy only its current cell.
    if (watched == grdMissions &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) QApplication::clipboard()->setText(selectedText());
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QLabel* TfrmRecord::makeFlights() {
    lblFlights = new QLabel(this);
    lblFlights->setObjectName(QStringLiteral("lblFlights"));
    lblFlights->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblFlights->setTextFormat(Qt::PlainText);
    lblFlights->setWordWrap(true);
    lblFlights->hide();
    return lblFlights;
}

void TfrmRecord::showFlights(const std::vector<flights::Logged>& flights) {
    QStringList lines;
    for (const flights::Logged& f : flights) {
        QStringList said;
        for (const std::string& line : f.lines) said << QString::fromStdString(line);
        lines << tr("%1 (%2): %3")
                     .arg(QString::fromStdString(f.when), QString::fromStdString(f.status),
                          said.join(QStringLiteral("; ")));
    }
    lblFlights->setText(tr("Recent flights:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    lblFlights->setVisible(!flights.empty());
}
