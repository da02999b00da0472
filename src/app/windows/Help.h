// The Help window: the user guide, read-only, and a Close button.
#pragma once

#include <QDialog>
#include <QStringList>

class Dialogs;
class QPlainTextEdit;
class QPushButton;

class TfrmHelp : public QDialog {
    Q_OBJECT

  public:
    // Its button runs through the guard of `dialogs`.
    explicit TfrmHelp(Dialogs& dialogs, QWidget* parent = nullptr);

    // The guide, one entry a line; trailing spaces belong to the lines.
    static const QStringList& guideLines();
    // After the guide: every command the program has, then what it does beyond the guide, in
    // short sections; a paragraph a line.
    static const QStringList& moreLines();
    static const QStringList& commandLines();
    static const QStringList& topicLines();

  private:
    void btnCloseClick();

    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* btnClose = nullptr;
};
