// Program entry: the application, its one main window, and the message loop.
#include <QApplication>
#include <QIcon>

#include "File_Edit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vandrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/vandrel.png")));
    // Creating the window shows the About window first and waits until it is closed.
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
