// The Pilots window: every pilot found where the game is kept on this computer, and in the
// folders the player added, sorted by where and then by name, as the search finds them. Return
// or a double click on a pilot chooses it. A copy that the game does not use (Windows keeps the
// one it uses in the VirtualStore) is marked, its tooltip naming the other. The window stays
// beside the main window; the search runs on a thread of its own.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <thread>
#include <vector>

#include "pilot_finder.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

// The pilots found, a row each, kept in the window's order.
class PilotsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { File, Name, Rank, Rating, Mission, Where, Written, Columns };

    explicit PilotsModel(std::string home, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Puts the folder's pilots among the rows, each where the order wants it.
    void add(const pilot_finder::GameFolder& folder);
    void clear();
    // The pilot file of a row, as the system writes paths.
    QString path(int row) const;

  private:
    struct Row {
        pilot_finder::FoundPilot pilot;
        QString file;  // from the game folder on
        QString name;
        QString where;  // how its folder was found
    };
    std::vector<Row> rows_;
    std::string home_;
};

class TfrmPilots : public QWidget {
    Q_OBJECT

  public:
    // Looks where `environment` says (the process's own, or a test's made-up home) and in the
    // folders kept in the settings.
    explicit TfrmPilots(pilot_finder::Environment environment, QWidget* parent = nullptr);
    ~TfrmPilots() override;

    // Searches again from the start, the rows found so far dropped.
    void refresh();
    bool searching() const { return searching_; }
    // The game folders found so far, as the system writes paths: places for the Load dialog.
    QStringList gameFolders() const { return gameFolders_; }
    // The folders the player added, kept in the settings.
    static QStringList addedFolders();

  signals:
    // A pilot was chosen to be loaded.
    void pilotChosen(const QString& path);
    // The search came to its end; the rows are all there.
    void searchFinished();

  private:
    void choose(const QModelIndex& index);
    void btnAddFolderClick();
    void btnRemoveFolderClick();
    void showAddedFolders();
    // The search numbered `id`, on the worker thread: what it finds goes to found() and
    // finished() on the window's.
    void search(unsigned id, const pilot_finder::Environment& environment,
                const std::vector<std::string>& folders, std::stop_token stop);
    // What the search found, on the window's thread; `id` tells a search that was replaced.
    void found(unsigned id, const pilot_finder::GameFolder& folder);
    void finished(unsigned id, const pilot_finder::Result& result);
    void stopSearch();

    pilot_finder::Environment environment_;
    PilotsModel* model_ = nullptr;
    QTableView* tblPilots = nullptr;
    QLabel* lblStatus = nullptr;
    QListWidget* lstFolders = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnRemoveFolder = nullptr;
    QStringList gameFolders_;
    unsigned searchId_ = 0;
    bool searching_ = false;
    // Last, so that it is stopped and joined before anything it reports to goes.
    std::jthread worker_;
};
