// The editor's own start-up, as the program entry runs it, with the probe watching.
#include <QApplication>

#include "About.h"
#include "EditorWorld.h"
#include "File_Edit.h"
#include "application.h"
#include "probe_filter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Only once the application exists: the first thread to use Qt is Qt's main thread.
    TfrmAbout::preparePicture();
    ProbeFilter probe;
    app.installEventFilter(&probe);
    application::describe();
    TMainForm MainForm(EditorWorld::ofThisProcess());
    MainForm.show();
    return QApplication::exec();
}
