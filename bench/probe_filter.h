// Start-up probes: tells on standard output when the About window ("about") and then the main
// window ("main") are first shown, closes the one and ends the program after the other.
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
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->objectName() == QLatin1String("frmAbout")) {
            // Once the event loop has painted it.
            QTimer::singleShot(0, widget, [widget] {
                std::puts("about");
                std::fflush(stdout);
                static_cast<QDialog*>(widget)->reject();
            });
        } else if (widget->objectName() == QLatin1String("MainForm")) {
            QTimer::singleShot(0, widget, [] {
                std::puts("main");
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }
};
