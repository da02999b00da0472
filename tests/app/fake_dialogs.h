// Dialogs that answer at once, without being shown, and remember what would have been shown.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

#include "Dialogs.h"

struct ShownWindow {
    QString name;            // the dialog's object name, e.g. "frmAbout"
    bool mainWindowVisible;  // whether any main window was visible at the time
};

class FakeDialogs : public Dialogs {
  public:
    // The answers of the next file dialogs; with none left, the dialog is cancelled.
    std::deque<QString> nextFileNames;
    QStringList fileDialogTitles;
    QStringList fileDialogFilters;
    QStringList messages;
    QStringList messageDetails;  // the informative text of each message, in the same order
    QStringList errors;
    QStringList errorDetails;  // the detail of each error box, in the same order
    QStringList fileDialogFolders;
    // The places each file-open dialog was given for its side bar, in the same order, and what
    // each reads as there.
    QList<QStringList> fileDialogSideBars;
    QList<QStringList> fileDialogSideBarNames;
    // The answers to the next questions; with none left, the question is cancelled.
    std::deque<Unsaved> nextUnsaved;
    std::deque<Changed> nextChanged;
    std::deque<bool> nextConfirm;
    // The answer to a confirmation with none queued: the safe one, unless a test says otherwise.
    bool confirmOtherwise = false;
    QStringList questions;
    std::vector<ShownWindow> windows;
    // Runs while a program window is "shown", to look at it before it goes.
    std::function<void(QDialog&)> whileShown;
    // Runs while a confirmation is "open", before it is answered.
    std::function<void()> whileConfirming;
    // Runs while a file or folder dialog is "open", before it is answered.
    std::function<void()> whileChoosing;

    QString openFileName(QWidget*, const QString& title, const QStringList& filters,
                         const QString& folder, const QList<Place>& sideBar = {}) override {
        fileDialogTitles << title;
        fileDialogFolders << folder;
        QStringList paths, names;
        for (const Place& place : sideBar) {
            paths << place.path;
            names << place.name;
        }
        fileDialogSideBars << paths;
        fileDialogSideBarNames << names;
        fileDialogFilters = filters;
        if (whileChoosing) whileChoosing();
        if (nextFileNames.empty()) return {};
        QString next = nextFileNames.front();
        nextFileNames.pop_front();
        return next;
    }
    // Answered from the same queue as the file-open dialog.
    QString folderName(QWidget* parent, const QString& title, const QString& folder) override {
        return openFileName(parent, title, {}, folder);
    }
    // Answered from the same queue as the file-open dialog.
    QString saveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                         const QString& folder, const QString&) override {
        return openFileName(parent, title, filters, folder);
    }
    void message(QWidget*, const QString& text, const QString& informative) override {
        messages << text;
        messageDetails << informative;
    }
    // Restore Backup is answered from the confirmations' queue.
    bool refuseOfferingRestore(QWidget*, const QString& text, const QString& informative) override {
        messages << text;
        messageDetails << informative;
        return next(nextConfirm, false);
    }
    void error(QWidget*, const QString& reason, const QString& detail) override {
        errors << reason;
        errorDetails << detail;
    }
    Unsaved askUnsaved(QWidget*, const QString& text) override {
        questions << text;
        return next(nextUnsaved, Unsaved::Cancel);
    }
    Changed askChanged(QWidget*, const QString& text) override {
        questions << text;
        return next(nextChanged, Changed::Cancel);
    }
    bool confirm(QWidget*, const QString& text, const QString&) override {
        questions << text;
        if (whileConfirming) whileConfirming();
        return next(nextConfirm, confirmOtherwise);
    }
    // Without a test's own look at the window, it is closed as by Escape.
    int exec(QDialog& dialog) override {
        bool visible = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("MainForm") && w->isVisible()) visible = true;
        }
        windows.push_back({dialog.objectName(), visible});
        dialog.setResult(QDialog::Rejected);
        if (whileShown) whileShown(dialog);
        return dialog.result();
    }

  private:
    template <typename Answer>
    static Answer next(std::deque<Answer>& answers, Answer otherwise) {
        if (answers.empty()) return otherwise;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};
