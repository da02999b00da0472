// The pilots of the Pilots window, a row each: what a reviewer compares of every pilot (its
// standing, its scores, how far it is, its kills and assists in each place, what the check finds)
// and where it was found. The rows are kept in the order of the column sorted by, ties by where,
// then by name, then by path, so that pilots arriving while the search goes on land in their place.
// A row follows its file: a look at the files gives each row that was written since what it holds
// now.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "pilot_finder.h"

class PilotsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        File,
        Name,
        Rank,
        Rating,
        Medal,
        Mission,
        TotalScore,
        TourOfDutyScore,
        Passed,
        // Each place's kills and assists, in the order of pilot_record::Places.
        TourOfDutyKills,
        TourOfDutyAssists,
        AzzameenKills,
        AzzameenAssists,
        SimulatorKills,
        SimulatorAssists,
        Check,
        Where,
        Written,
        Columns
    };
    // A cell as a copy or an export gives it: the file's whole path and numbers without their
    // grouping, the rest as shown.
    static constexpr int ExportRole = Qt::UserRole;

    // Each row's file is read again through `reader`.
    PilotsModel(std::string home, os_file::Opener reader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Puts the folders' pilots among the rows, each where the order wants it: the new rows
    // sorted, then merged with the rows there, so that a batch costs in proportion to the rows.
    void add(const std::vector<pilot_finder::GameFolder>& folders);
    void clear();
    // The pilot file of a row, as the system names it.
    const std::string& path(int row) const;
    // Looks at every row's file and reads again each one written since it was read, so that the
    // row shows what the file holds; a file that can no longer be read marks its row as not
    // current, with the reason. A look reads no file that was neither written nor replaced.
    void follow();

  private:
    struct Row {
        pilot_finder::FoundPilot pilot;
        QString file;  // from the game folder on
        QString name;
        QString where;  // how its folder was found
        // Why the row no longer shows what the file holds; empty while it does.
        QString notCurrent;
        // The texts as they are compared, in any case: folded once, not at each comparison.
        QString fileKey, nameKey, whereKey;
        void keep();
    };
    // Puts the rows in the order `ranked` gives (indexes into rows_), the selection with them.
    void arrange(const std::vector<std::size_t>& ranked);
    QString whereOf(const pilot_finder::GameFolder& folder) const;
    QVariant shown(const Row& row, int column) const;
    QVariant exported(const Row& row, int column) const;
    QVariant toolTip(const Row& row, int column) const;
    bool less(const Row& a, const Row& b) const;

    std::vector<Row> rows_;
    std::string home_;
    os_file::Opener reader_;
    int sortColumn_ = Where;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};
