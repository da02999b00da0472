// The yardstick: a bare Qt Widgets program that shows one dialog, then one window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include "probe_filter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProbeFilter probe;
    app.installEventFilter(&probe);
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmAbout"));
        new QLabel(QStringLiteral("A dialog"), &dialog);
        dialog.exec();
    }
    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm"));
    window.setCentralWidget(new QPushButton(QStringLiteral("A window")));
    window.show();
    return QApplication::exec();
}
