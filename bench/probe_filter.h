// Start-up probes: for the About window and then the main window, tells on standard output when
// each is shown ("shown about") and when it has been painted ("painted about WIDTHxHEIGHT"), then
// closes the one and ends the program after the other.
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
        const bool shown = event->type() == QEvent::Show;
        if ((!shown && event->type() != QEvent::Paint) || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool about = widget->objectName() == QLatin1String("frmAbout");
        if (!about && widget->objectName() != QLatin1String("MainForm")) return false;
        const char* name = about ? "about" : "main";
        bool& reported =
            shown ? (about ? aboutShown_ : mainShown_) : (about ? aboutPainted_ : mainPainted_);
        if (reported) return false;
        reported = true;
        // The queued call runs once the event loop is done with this event: after the show, or
        // after the paint pass that paints the window and then all of its children.
        if (shown) {
            QTimer::singleShot(0, widget, [name] { report("shown %s\n", name); });
        } else {
            QTimer::singleShot(0, widget, [name, widget, about] {
                report("painted %s %dx%d\n", name, widget->width(), widget->height());
                if (about) {
                    static_cast<QDialog*>(widget)->reject();
                } else {
                    QApplication::quit();
                }
            });
        }
        return false;
    }

  private:
    template <typename... Args>
    static void report(const char* format, Args... args) {
        std::printf(format, args...);
        std::fflush(stdout);
    }

    bool aboutShown_ = false, aboutPainted_ = false;
    bool mainShown_ = false, mainPainted_ = false;
};
