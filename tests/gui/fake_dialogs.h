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
    FakeDialogs() { Dialogs::install(this); }
    ~FakeDialogs() override { Dialogs::install(nullptr); }

    // The answers of the next file dialogs; with none left, the dialog is cancelled.
    std::deque<QString> nextFileNames;
    QStringList fileDialogTitles;
    QStringList fileDialogFilters;
    QStringList messages;
    QStringList errors;
    std::vector<ShownWindow> windows;
    // Runs while a program window is "shown", to look at it before it goes.
    std::function<void(QDialog&)> whileShown;

    QString openFileName(QWidget*, const QString& title, const QStringList& filters) override {
        fileDialogTitles << title;
        fileDialogFilters = filters;
        if (nextFileNames.empty()) return {};
        QString next = nextFileNames.front();
        nextFileNames.pop_front();
        return next;
    }
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& reason, const QString&) override { errors << reason; }
    void exec(QDialog& dialog) override {
        bool visible = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("MainForm") && w->isVisible()) visible = true;
        }
        windows.push_back({dialog.objectName(), visible});
        if (whileShown) whileShown(dialog);
    }
};
