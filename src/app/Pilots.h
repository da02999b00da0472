// The Pilots window: every pilot found where the game is kept on this computer, and in the
// folders the player added (a squadron's submitted pilots), as the search finds them, with what a
// reviewer sorts by. Return or a double click on a pilot chooses it; Ctrl+C copies the selected
// rows as tab-separated text, Export writes the rows as CSV. A copy that the game does not use
// (Windows keeps the one it uses in the VirtualStore) is marked, its tooltip naming the other.
// The window stays beside the main window; the search runs on a thread of its own, and a bar
// shows how far it has read a folder of many pilots.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "PilotsModel.h"
#include "pilot_finder.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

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
    // The folders the player added, kept in the settings.
    static QStringList addedFolders();

  signals:
    // A pilot was chosen to be loaded.
    void pilotChosen(const QString& path);
    // The search came to its end; the rows are all there.
    void searchFinished();

  private:
    void createTable();
    QLayout* createFolders();
    void choose(const QModelIndex& index);
    void copyRows();
    void btnExportClick();
    // The rows shown, in their order, each cell as ExportRole gives it.
    QList<QStringList> shownRows(const QModelIndexList& selected = {}) const;
    void btnAddFolderClick();
    void btnRemoveFolderClick();
    void showAddedFolders();
    // The search numbered `id`, on the worker thread: what it finds goes to found() and
    // finished() on the window's.
    void search(unsigned id, const pilot_finder::Environment& environment,
                const std::vector<std::string>& folders, std::stop_token stop);
    // What the search found, on the window's thread; `id` tells a search that was replaced.
    void found(unsigned id, const pilot_finder::GameFolder& folder);
    void reading(unsigned id, const QString& folder, int read, int files);
    void finished(unsigned id, const pilot_finder::Result& result);
    void stopSearch();
    // Starts the search on its thread; the reason when it could not.
    std::optional<QString> startSearch();
    void showSearchStarted(const std::optional<QString>& failure);

    pilot_finder::Environment environment_;
    PilotsModel* model_ = nullptr;
    QTableView* tblPilots = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* prgReading = nullptr;
    QListWidget* lstFolders = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnRemoveFolder = nullptr;
    QPushButton* btnExport = nullptr;
    unsigned searchId_ = 0;
    bool searching_ = false;
    // Last, so that it is stopped and joined before anything it reports to goes.
    std::jthread worker_;
};
