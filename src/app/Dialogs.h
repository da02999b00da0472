// Every modal dialog the editor opens goes through here, so that tests can answer a dialog at once,
// without showing it, and see what would have been shown. The program's one Dialogs comes with
// the world that the program entry builds (EditorWorld), and reaches each window and flow from
// there.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A folder for the side bar, and what it reads as there ("Steam", "Wine ~/.wine"); its
    // tooltip is its path.
    struct Place {
        QString path;
        QString name;
    };
    // The file-open dialog, opened in `folder`, with `sideBar` (the game folders found) among
    // the places in its side bar; an empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title,
                                 const QStringList& nameFilters, const QString& folder,
                                 const QList<Place>& sideBar = {});
    // That dialog, not yet shown. The side bar is Qt's own dialog's: a system's native dialog
    // keeps its own places.
    static std::unique_ptr<QFileDialog> openFileDialog(QWidget* parent, const QString& title,
                                                       const QStringList& nameFilters,
                                                       const QString& folder,
                                                       const QList<Place>& sideBar);
    // The folder chooser, opened in `folder`; an empty result means the user cancelled.
    virtual QString folderName(QWidget* parent, const QString& title, const QString& folder);
    // The file-save dialog, opened in `folder`, that asks nothing of a file that exists (the
    // caller asks); an empty result means the user cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title,
                                 const QStringList& nameFilters, const QString& folder,
                                 const QString& defaultSuffix = QStringLiteral("plt"));
    // A refusal: the text, one OK button, an exclamation icon; `informative` below it says which
    // file, why, and what the player can do next.
    virtual void message(QWidget* parent, const QString& text, const QString& informative = {});
    // The same refusal of a file that has backups, with a Restore Backup button beside OK (the
    // default, and Escape); true when the player chose to restore.
    virtual bool refuseOfferingRestore(QWidget* parent, const QString& text,
                                       const QString& informative);
    // The application's box for errors that no command handles, with the system's reason.
    virtual void error(QWidget* parent, const QString& reason, const QString& detail);

    enum class Unsaved { Save, Discard, Cancel };
    // "<file> has unsaved changes." with Save (Return), Discard and Cancel (Escape), each with
    // its Alt key.
    virtual Unsaved askUnsaved(QWidget* parent, const QString& text);
    // That question's box, not yet shown.
    static std::unique_ptr<QMessageBox> unsavedBox(QWidget* parent, const QString& text);

    enum class Changed { Reload, SaveAnyway, Cancel };
    // The pilot changed on disk since it was loaded: Reload, Save Anyway or Cancel (Return and
    // Escape), with what each does.
    virtual Changed askChanged(QWidget* parent, const QString& text);
    // That question's box, not yet shown.
    static std::unique_ptr<QMessageBox> changedBox(QWidget* parent, const QString& text);

    // A question before a step that is not the usual one: `action` or Cancel (Return, Escape).
    virtual bool confirm(QWidget* parent, const QString& text, const QString& action);
    static std::unique_ptr<QMessageBox> confirmBox(QWidget* parent, const QString& text,
                                                   const QString& action);

    // Shows one of the program's own windows modally until it is closed; returns its result.
    virtual int exec(QDialog& dialog);

    // Runs a command; an error it does not handle itself goes to this error box with the
    // system's reason, and the program goes on: no error leaves an event handler.
    void guarded(QWidget* parent, const std::function<void()>& command);
};
