// The editor's own start-up, as the program entry runs it, with the probe watching.
#include <QApplication>
#include <QIcon>

#include "File_Edit.h"
#include "probe_filter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProbeFilter probe;
    app.installEventFilter(&probe);
    QApplication::setApplicationName(QStringLiteral("Vandrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/vandrel.png")));
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
