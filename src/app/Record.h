// The Service Record window: what the game recorded of the loaded pilot (its scores, shots and
// warheads with their hit rates, craft lost, bonus, kills and assists), the campaign by battle,
// and one row for each of the 73 missions. It reads only; it stays open beside the main window and
// follows its pilot.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "pilot_io.h"
#include "pilot_record.h"

class QLabel;
class QTableWidget;

class TfrmRecord : public QWidget {
    Q_OBJECT

  public:
    explicit TfrmRecord(QWidget* parent = nullptr);

    // The pilot whose record is shown: `content` is its file as loaded or saved, nullopt with no
    // pilot loaded; `fileName` names it in the title.
    void showPilot(const std::optional<pilot_io::Bytes>& content, const QString& fileName);

    // The selected rows as text, a tab between cells and a line each, as Ctrl+C copies them.
    QString selectedText() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showBattles(const std::vector<pilot_record::Battle>& battles);

    QLabel* lblSummary = nullptr;
    QTableWidget* grdBattles = nullptr;
    QTableWidget* grdMissions = nullptr;
};
