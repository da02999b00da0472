// The Pilots window: every pilot found where the game is kept on this computer, and in the
// folders the player added (a squadron's submitted pilots), as the search finds them, with what a
// reviewer sorts by. Return or a double click on a pilot chooses it; Ctrl+C copies the selected
// rows as tab-separated text, Export writes the rows as CSV. A copy that the game does not use
// (Windows keeps the one it uses in the VirtualStore) is marked, its tooltip naming the other.
// The window stays beside the main window; the search runs on a thread of its own, and a bar
// shows how far it has read a folder of many pilots. What the search finds is shown in batches,
// so that however many folders arrive at once the window answers the keyboard meanwhile. A row
// follows its file: each time the window is shown or made active, and before a copy or an
// export, the files written since they were read are read again.
#pragma once

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Dialogs.h"
#include "PilotsModel.h"
#include "pilot_finder.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSettings;
class QTableView;

class TfrmPilots : public QWidget {
    Q_OBJECT

  public:
    // Looks where `environment` says and in the folders the player added, which `settings`
    // keeps; the rows' files are read again through `reader`; asks through `dialogs`.
    TfrmPilots(pilot_finder::Environment environment, std::shared_ptr<QSettings> settings,
               os_file::Opener reader, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmPilots() override;

    // Searches again from the start, the rows found so far dropped.
    void refresh();
    // Reads again the listed pilots written since they were read (a save in the editor, or
    // another program's write), so that each row shows what its file holds.
    void follow();
    bool searching() const { return searching_; }
    // The folders the player added, kept in the settings.
    QStringList addedFolders() const;

    // Wide enough for the columns with typical rows: each at its heading, or at the widest title
    // its table gives (a rank, a rating), or a date, or 12 characters (a file, a name, where);
    // the texts that are cut first (the medal, the mission) at their fewest.
    QSize sizeHint() const override;

  signals:
    // A pilot was chosen to be loaded, by its path as the system names it (bytes that need not
    // be text: a folder named in another character set).
    void pilotChosen(const std::string& path);
    // The search came to its end; the rows are all there.
    void searchFinished();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createTable(os_file::Opener reader);
    QLayout* createFolders();
    void choose(const QModelIndex& index);
    void copyRows();
    void btnExportClick();
    // The rows shown, in their order, each cell as ExportRole gives it.
    QList<QStringList> shownRows(const QModelIndexList& selected = {}) const;
    void btnAddFolderClick();
    void btnRemoveFolderClick();
    void showAddedFolders();
    void keepFolders(const QStringList& folders);
    // The search numbered `id`, on the worker thread: what it finds goes to arrived_, which
    // found() takes, and its end to finished() on the window's.
    void search(unsigned id, const pilot_finder::Environment& environment,
                const std::vector<std::string>& folders, std::stop_token stop);
    // What the search found, on the window's thread; `id` tells a search that was replaced.
    void found(unsigned id);
    // The folders found since the last batch, into the table, as many as one turn of the event
    // loop takes; then the search's end, when it came.
    void showFound();
    // The rows' cells into the widest of their columns.
    void measure(int first, int last);
    // Each column as wide as its widest cell, then cut to the table's width, those that matter
    // least first.
    void sizeColumns();
    // The narrowest that sizeColumns() cuts a column to.
    int fewestWidth(int column) const;
    void reading(unsigned id, const QString& folder, int read, int files);
    void finished(unsigned id, const pilot_finder::Result& result);
    // The search's end told, once its rows are all shown.
    void showEnd(const pilot_finder::Result& result);
    void stopSearch();
    // Starts the search on its thread; the reason when it could not.
    std::optional<QString> startSearch();
    void showSearchStarted(const std::optional<QString>& failure);

    pilot_finder::Environment environment_;
    std::shared_ptr<QSettings> settings_;
    Dialogs& dialogs_;
    PilotsModel* model_ = nullptr;
    QTableView* tblPilots = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* prgReading = nullptr;
    QListWidget* lstFolders = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnRemoveFolder = nullptr;
    QPushButton* btnExport = nullptr;
    // What the search found and the table does not show yet, and when it shows it.
    std::deque<pilot_finder::GameFolder> pending_;
    std::size_t pendingPilots_ = 0;
    // The end of the search, told once what it found is shown.
    std::optional<pilot_finder::Result> ended_;
    QTimer showTimer_;
    // Each column's widest cell so far, and the room a cell takes beside its text.
    std::array<int, PilotsModel::Columns> widest_{};
    QHash<QString, int> textWidths_;
    int cellMargin_ = 0;
    unsigned searchId_ = 0;
    bool searching_ = false;
    // What the search found that the window's thread has not taken yet.
    std::mutex arrivedLock_;
    std::vector<pilot_finder::GameFolder> arrived_;
    // Last, so that it is stopped and joined before anything it reports to goes.
    std::jthread worker_;
};
