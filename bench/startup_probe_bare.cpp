// The yardstick: a bare Qt Widgets program that shows one dialog, then one window, each with one
// label, at the sizes given as WIDTHxHEIGHT (the editor's own, from the benchmark).
//   startup_probe_bare [ABOUT_SIZE MAIN_SIZE]
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>

#include "probe_filter.h"

namespace {

void sizeFrom(QWidget* window, const QString& size) {
    const QStringList sides = size.split(QLatin1Char('x'));
    if (sides.size() == 2) window->setFixedSize(sides[0].toInt(), sides[1].toInt());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    ProbeFilter probe;
    app.installEventFilter(&probe);
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmAbout"));
        new QLabel(QStringLiteral("A dialog"), &dialog);
        if (args.size() > 2) sizeFrom(&dialog, args[1]);
        dialog.exec();
    }
    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm"));
    window.setCentralWidget(new QLabel(QStringLiteral("A window")));
    if (args.size() > 2) sizeFrom(&window, args[2]);
    window.show();
    return QApplication::exec();
}
