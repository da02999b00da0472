// The Service Record window: what the game recorded of the loaded pilot (its scores, shots and
// warheads with their hit rates, craft lost, bonus), its kills and assists in each place with the
// enemy's skills and, on demand, by craft type, the campaign by battle, and one row for each of
// the 73 missions, with the problems that the check finds at the top. It reads only; it opens
// beside the main window, follows its pilot, and keeps its order, its place in the list and its
// size. Its sections stand one below the other, the missions taking the height left.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flights.h"
#include "pilot_io.h"
#include "pilot_record.h"

class QLabel;
class QPushButton;
class QSettings;
class QTableWidget;

class TfrmRecord : public QWidget {
    Q_OBJECT

  public:
    // Its size is kept in `settings`.
    explicit TfrmRecord(std::shared_ptr<QSettings> settings, QWidget* parent = nullptr);
    ~TfrmRecord() override;

    // The pilot whose record is shown: `content` is its file as loaded or saved, nullopt with no
    // pilot loaded; `fileName` names it in the title. The missions keep the order the player
    // chose, and for the same pilot (by its name) the place they were scrolled to. It clears the
    // problems: showProblems comes after it.
    void showPilot(const std::optional<pilot_io::Bytes>& content, const QString& fileName);
    // The problems that the check finds in the pilot shown, listed at the top in the check's
    // words; none hides the list.
    void showProblems(const std::vector<std::string>& problems);
    // The pilot's recent flights, as the flights' log has them, the newest first; none hides the
    // list.
    void showFlights(const std::vector<flights::Logged>& flights);

    // The selected rows as text, a tab between cells and a line each, as Ctrl+C copies them.
    QString selectedText() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QLabel* buildLabel(const char* name);
    QTableWidget* buildTable(QWidget* parent, const char* name, const QString& shownAs,
                             const QStringList& headers) const;
    QWidget* buildTallies();
    void buildBattles();
    void buildMissions();
    void showSummary(const pilot_record::Record& record);
    void showTallies(const pilot_record::Record& record);
    void showCraftTypes(const pilot_record::Record& record);
    void showBattles(const std::vector<pilot_record::Battle>& battles);
    void showMissions(const pilot_record::Record& record);
    void saveSize() const;
    QLabel* makeFlights();

    QLabel* lblProblems = nullptr;
    QLabel* lblSummary = nullptr;
    // The kills and assists: a row for each place, and the craft types when asked for.
    QWidget* pnlTallies = nullptr;
    QTableWidget* grdTallies = nullptr;
    QPushButton* btnCraftTypes = nullptr;
    QTableWidget* grdCraftTypes = nullptr;
    QTableWidget* grdBattles = nullptr;
    QTableWidget* grdMissions = nullptr;
    int rowHeight_ = 0;
    QLabel* lblFlights = nullptr;
    std::shared_ptr<QSettings> settings_;
    // The pilot shown last, and where its missions were scrolled to.
    QString shownFile_;
    int shownScroll_ = 0;
};
