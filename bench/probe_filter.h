// Start-up probes: tells on standard output when the About window ("about WIDTHxHEIGHT") and then
// the main window ("main WIDTHxHEIGHT") are first painted, closes the one and ends the program
// after the other.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

class ProbeFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A window is painted before its children, all in one pass; the queued call runs once
        // that pass is over.
        if (widget->objectName() == QLatin1String("frmAbout") && !aboutPainted_) {
            aboutPainted_ = true;
            QTimer::singleShot(0, widget, [widget] {
                report("about", widget);
                static_cast<QDialog*>(widget)->reject();
            });
        } else if (widget->objectName() == QLatin1String("MainForm") && !mainPainted_) {
            mainPainted_ = true;
            QTimer::singleShot(0, widget, [widget] {
                report("main", widget);
                QApplication::quit();
            });
        }
        return false;
    }

  private:
    static void report(const char* what, const QWidget* window) {
        std::printf("%s %dx%d\n", what, window->width(), window->height());
        std::fflush(stdout);
    }

    bool aboutPainted_ = false;
    bool mainPainted_ = false;
};
