#include "PilotsModel.h"

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <algorithm>
#include <numeric>

#include "os_file.h"
#include "pilot_diff.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_summary.h"
#include "pilot_text.h"

namespace {

QString utf8(const std::string& text) { return QString::fromStdString(text); }

template <typename T>
int compared(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isNumber(int column) {
    return column >= PilotsModel::TotalScore && column <= PilotsModel::SimulatorAssists;
}

std::int64_t number(const pilot_summary::Summary& s, int column) {
    switch (column) {
        case PilotsModel::TotalScore:
            return s.totalScore;
        case PilotsModel::TourOfDutyScore:
            return s.tourOfDutyScore;
        case PilotsModel::Passed:
            return s.missionsPassed;
        default: {
            // A place's kills, then its assists.
            const int at = column - PilotsModel::TourOfDutyKills;
            const pilot_summary::Summary::Tallies& t = s.places[static_cast<std::size_t>(at / 2)];
            return at % 2 == 0 ? t.kills : t.assists;
        }
    }
}

// The file as it is now, read (through `reader`) into `pilot` when it was written or replaced
// since `pilot` was read; the system's reason when it cannot be read. True when `pilot` changed.
bool readAgain(pilot_finder::FoundPilot& pilot, const os_file::Opener& reader) {
    // Taken before the read: a write that comes meanwhile is seen at the next look.
    const os_file::Stamp now = os_file::stampOf(pilot.path);
    if (now == pilot.stamp) return false;
    const pilot_io::Bytes content = pilot_io::readPilotFile(pilot.path, reader);
    pilot.pilot = pilot_io::parse(content);
    pilot.summary = pilot_summary::summarize(content);
    pilot.stamp = now;
    return true;
}

}  // namespace

void PilotsModel::Row::keep() {
    fileKey = file.toCaseFolded();
    nameKey = name.toCaseFolded();
    whereKey = where.toCaseFolded();
}

PilotsModel::PilotsModel(std::string home, os_file::Opener reader, QObject* parent)
    : QAbstractTableModel(parent), home_(std::move(home)), reader_(std::move(reader)) {}

int PilotsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PilotsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant PilotsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case File:
            return tr("File");
        case Name:
            return tr("Pilot");
        case Rank:
            return tr("Rank");
        case Rating:
            return tr("Rating");
        case Medal:
            return tr("Medal");
        case Mission:
            return tr("Current mission");
        case TotalScore:
            return tr("Total score");
        case TourOfDutyScore:
            return tr("Tour of Duty score");
        case Passed:
            return tr("Missions passed");
        case TourOfDutyKills:
            return tr("Tour of Duty kills");
        case TourOfDutyAssists:
            return tr("Tour of Duty assists");
        case AzzameenKills:
            return tr("Azzameen kills");
        case AzzameenAssists:
            return tr("Azzameen assists");
        case SimulatorKills:
            return tr("Combat simulator kills");
        case SimulatorAssists:
            return tr("Combat simulator assists");
        case Check:
            return tr("Check");
        case Where:
            return tr("Where");
        case Written:
            return tr("Last written");
    }
    return {};
}

QVariant PilotsModel::shown(const Row& row, int column) const {
    const pilot_summary::Summary& s = row.pilot.summary;
    switch (column) {
        case File:
            return row.pilot.shadowedBy.empty() ? row.file
                                                : tr("%1 (not used by the game)").arg(row.file);
        case Name:
            return row.name;
        case Rank:
            return utf8(pilot_diff::rankText(s.rank));
        case Rating:
            return utf8(pilot_diff::ratingText(s.rating));
        case Medal:
            return utf8(pilot_diff::medalText(s.medal));
        case Mission:
            return QStringLiteral("%1 %2")
                .arg(s.currentMission)
                .arg(pilot_text::title(pilot_layout::MissionTitles, s.currentMission - 1));
        case TotalScore:
        case TourOfDutyScore:
        case Passed:
        case TourOfDutyKills:
        case TourOfDutyAssists:
        case AzzameenKills:
        case AzzameenAssists:
        case SimulatorKills:
        case SimulatorAssists:
            return pilot_text::number(number(s, column));
        case Check:
            if (!row.notCurrent.isEmpty()) return tr("not current: could not be read again");
            return s.problems.empty() ? tr("ok")
                   : s.problems.size() == 1
                       ? tr("1 problem")
                       : tr("%1 problems").arg(static_cast<qsizetype>(s.problems.size()));
        case Where:
            return row.where;
        case Written:
            if (row.pilot.stamp.lastWritten.time_since_epoch().count() == 0) return {};
            return QDateTime::fromSecsSinceEpoch(
                       std::chrono::system_clock::to_time_t(row.pilot.stamp.lastWritten))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return {};
}

QVariant PilotsModel::exported(const Row& row, int column) const {
    if (column == File) return pilot_text::exactPath(row.pilot.path);
    if (isNumber(column)) return QString::number(number(row.pilot.summary, column));
    return shown(row, column);
}

QVariant PilotsModel::toolTip(const Row& row, int column) const {
    if (!row.pilot.shadowedBy.empty()) {
        return tr("The game reads and writes %1, not this copy.")
            .arg(pilot_text::displayPath(row.pilot.shadowedBy));
    }
    switch (column) {
        case File:
            return pilot_text::displayPath(row.pilot.path);
        case Check: {
            if (!row.notCurrent.isEmpty()) {
                return tr("This row shows %1 as it was when it was read; it could not be read "
                          "again: %2.")
                    .arg(pilot_text::displayPath(row.pilot.path), row.notCurrent);
            }
            QStringList problems;
            for (const std::string& p : row.pilot.summary.problems) problems << utf8(p);
            return problems.join(QLatin1Char('\n'));
        }
        case Mission:
        case Where:
            return shown(row, column);
    }
    return {};
}

QVariant PilotsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return shown(row, index.column());
        case ExportRole:
            return exported(row, index.column());

        case Qt::ToolTipRole:
            return toolTip(row, index.column());
        case Qt::TextAlignmentRole:
            if (isNumber(index.column())) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case Qt::FontRole:
            if (row.pilot.shadowedBy.empty()) return {};
            QFont font;
            font.setItalic(true);
            return font;
    }
    return {};
}

bool PilotsModel::less(const Row& a, const Row& b) const {
    const pilot_summary::Summary& x = a.pilot.summary;
    const pilot_summary::Summary& y = b.pilot.summary;
    int c = 0;
    switch (sortColumn_) {
        case File:
            c = a.fileKey.compare(b.fileKey);
            break;
        case Name:
            c = a.nameKey.compare(b.nameKey);
            break;
        case Rank:
            c = compared(x.rank, y.rank);
            break;
        case Rating:
            c = compared(x.rating, y.rating);
            break;
        case Medal:
            c = compared(x.medal, y.medal);
            break;
        case Mission:
            c = compared(x.currentMission, y.currentMission);
            break;
        case TotalScore:
        case TourOfDutyScore:
        case Passed:
        case TourOfDutyKills:
        case TourOfDutyAssists:
        case AzzameenKills:
        case AzzameenAssists:
        case SimulatorKills:
        case SimulatorAssists:
            c = compared(number(x, sortColumn_), number(y, sortColumn_));
            break;
        case Check:
            c = compared(x.problems.size(), y.problems.size());
            break;
        case Where:
            c = a.whereKey.compare(b.whereKey);
            break;
        case Written:
            c = compared(a.pilot.stamp.lastWritten, b.pilot.stamp.lastWritten);
            break;
    }
    if (c != 0) return order_ == Qt::AscendingOrder ? c < 0 : c > 0;
    if (sortColumn_ != Where) {
        if (const int w = a.whereKey.compare(b.whereKey)) return w < 0;
    }
    if (sortColumn_ != Name) {
        if (const int n = a.nameKey.compare(b.nameKey)) return n < 0;
    }
    return a.pilot.path < b.pilot.path;
}

void PilotsModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    order_ = order;
    std::vector<std::size_t> ranked(rows_.size());
    std::iota(ranked.begin(), ranked.end(), std::size_t{0});
    std::sort(ranked.begin(), ranked.end(),
              [this](std::size_t a, std::size_t b) { return less(rows_[a], rows_[b]); });
    arrange(ranked);
}

void PilotsModel::arrange(const std::vector<std::size_t>& ranked) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> placeOf(rows_.size());
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        sorted.push_back(std::move(rows_[ranked[i]]));
        placeOf[ranked[i]] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    // The selection and the current row follow their pilots.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        after << this->index(placeOf[static_cast<std::size_t>(index.row())], index.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString PilotsModel::whereOf(const pilot_finder::GameFolder& folder) const {
    if (folder.source != pilot_finder::Source::Folder || folder.place != folder.path)
        return utf8(pilot_finder::whereText(folder, home_));
    // A folder the player named is told by where it is, so that two pilots of the same file
    // name in two such folders are told apart.
    std::string root = home_;
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    const std::string& path = folder.path;
    const bool inHome = !root.empty() && path.size() > root.size() &&
                        path.compare(0, root.size(), root) == 0 &&
                        (path[root.size()] == '/' || path[root.size()] == '\\');
    return tr("Folder %1")
        .arg(inHome ? QLatin1Char('~') + pilot_text::displayPath(path.substr(root.size()))
                    : pilot_text::displayPath(path));
}

void PilotsModel::add(const std::vector<pilot_finder::GameFolder>& folders) {
    const std::size_t there = rows_.size();
    std::size_t adding = 0;
    for (const pilot_finder::GameFolder& folder : folders) adding += folder.pilots.size();
    if (adding == 0) return;
    beginInsertRows({}, static_cast<int>(there), static_cast<int>(there + adding) - 1);
    rows_.reserve(there + adding);
    for (const pilot_finder::GameFolder& folder : folders) {
        const QString where = whereOf(folder);
        const QString inFolder = pilot_text::displayPath(folder.path);
        for (const pilot_finder::FoundPilot& found : folder.pilots) {
            // The finder gives each pilot's path as its folder's, then the rest.
            QString file = pilot_text::displayPath(found.path);
            if (file.startsWith(inFolder)) {
                file.remove(0, inFolder.size());
                while (file.startsWith(QDir::separator())) file.remove(0, 1);
            }
            Row& row = rows_.emplace_back();
            row.pilot = found;
            row.file = file;
            row.name = pilot_text::nameToText(found.pilot.name);
            row.where = where;
            row.keep();
        }
    }
    endInsertRows();
    // The rows there are in order already: only the new ones are sorted.
    std::vector<std::size_t> ranked(rows_.size());
    std::iota(ranked.begin(), ranked.end(), std::size_t{0});
    const auto byOrder = [this](std::size_t a, std::size_t b) { return less(rows_[a], rows_[b]); };
    const auto middle = ranked.begin() + static_cast<std::ptrdiff_t>(there);
    std::sort(middle, ranked.end(), byOrder);
    std::inplace_merge(ranked.begin(), middle, ranked.end(), byOrder);
    arrange(ranked);
}

void PilotsModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

const std::string& PilotsModel::path(int row) const {
    return rows_.at(static_cast<std::size_t>(row)).pilot.path;
}

void PilotsModel::follow() {
    bool changed = false;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        QString notCurrent;
        bool read = false;
        try {
            read = readAgain(row.pilot, reader_);
        } catch (const pilot_io::NotAPilotFile& e) {
            notCurrent =
                tr("no longer a pilot file (%1 bytes)").arg(utf8(pilot_diff::grouped(e.size())));
        } catch (const os_file::FileError& e) {
            notCurrent = utf8(e.what());
        }
        if (!read && notCurrent == row.notCurrent) continue;
        if (read) {
            row.name = pilot_text::nameToText(row.pilot.pilot.name);
            row.keep();
        }
        row.notCurrent = notCurrent;
        changed = true;
        const int at = static_cast<int>(r);
        emit dataChanged(index(at, 0), index(at, Columns - 1));
    }
    // What a row shows may have moved it in the order.
    if (changed) sort(sortColumn_, order_);
}
