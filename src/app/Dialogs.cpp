#include "Dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <exception>

#include "os_file.h"
#include "pilot_text.h"

std::unique_ptr<QFileDialog> Dialogs::openFileDialog(QWidget* parent, const QString& title,
                                                     const QStringList& nameFilters,
                                                     const QString& folder,
                                                     const QStringList& sideBar) {
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist is passed on, and the load reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters);
    // The game writes PILOT.PLT as well as pilot.plt.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setSizeGripEnabled(true);
    // The game's folders are mostly under hidden ones (~/.steam, ~/.wine) that the dialog
    // does not show: the side bar leads there.
    QList<QUrl> places = dialog->sidebarUrls();
    for (const QString& path : sideBar) {
        const QUrl place = QUrl::fromLocalFile(path);
        if (!places.contains(place)) places << place;
    }
    dialog->setSidebarUrls(places);
    return dialog;
}

QString Dialogs::openFileName(QWidget* parent, const QString& title, const QStringList& nameFilters,
                              const QString& folder, const QStringList& sideBar) {
    std::unique_ptr<QFileDialog> dialog =
        openFileDialog(parent, title, nameFilters, folder, sideBar);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

QString Dialogs::folderName(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

QString Dialogs::saveFileName(QWidget* parent, const QString& title, const QStringList& nameFilters,
                              const QString& folder, const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilters(nameFilters);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void Dialogs::message(QWidget* parent, const QString& text, const QString& informative) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Dialogs", "Vandrel"), text,
                    QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    box.exec();
}

bool Dialogs::refuseOfferingRestore(QWidget* parent, const QString& text,
                                    const QString& informative) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Dialogs", "Vandrel"), text,
                    QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    QPushButton* restore = box.addButton(
        QCoreApplication::translate("Dialogs", "Restore &Backup..."), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == restore;
}

void Dialogs::error(QWidget* parent, const QString& reason, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("Dialogs", "Vandrel"),
                    reason, QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    box.exec();
}

Dialogs::Unsaved Dialogs::askUnsaved(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Dialogs", "Vandrel"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return Unsaved::Save;
        case QMessageBox::Discard:
            return Unsaved::Discard;
        default:
            return Unsaved::Cancel;
    }
}

std::unique_ptr<QMessageBox> Dialogs::changedBox(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question,
                                             QCoreApplication::translate("Dialogs", "Vandrel"),
                                             text, QMessageBox::NoButton, parent);
    box->setInformativeText(QCoreApplication::translate(
        "Dialogs",
        "Reload drops your unsaved changes and shows the file as it is now. Save "
        "Anyway writes only your changes into the file as it is now, so that what "
        "the other program wrote stays. Cancel leaves both as they are."));
    box->addButton(QCoreApplication::translate("Dialogs", "&Reload"), QMessageBox::DestructiveRole);
    box->addButton(QCoreApplication::translate("Dialogs", "Save &Anyway"), QMessageBox::AcceptRole);
    // Return must not drop the player's edits.
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

Dialogs::Changed Dialogs::askChanged(QWidget* parent, const QString& text) {
    std::unique_ptr<QMessageBox> box = changedBox(parent, text);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    if (clicked && box->buttonRole(clicked) == QMessageBox::DestructiveRole) {
        return Changed::Reload;
    }
    if (clicked && box->buttonRole(clicked) == QMessageBox::AcceptRole) return Changed::SaveAnyway;
    return Changed::Cancel;
}

std::unique_ptr<QMessageBox> Dialogs::confirmBox(QWidget* parent, const QString& text,
                                                 const QString& action) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question,
                                             QCoreApplication::translate("Dialogs", "Vandrel"),
                                             text, QMessageBox::NoButton, parent);
    box->addButton(action, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool Dialogs::confirm(QWidget* parent, const QString& text, const QString& action) {
    std::unique_ptr<QMessageBox> box = confirmBox(parent, text, action);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    return clicked && box->buttonRole(clicked) == QMessageBox::AcceptRole;
}

int Dialogs::exec(QDialog& dialog) { return dialog.exec(); }

void Dialogs::guarded(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
    } catch (const os_file::FileError& e) {
        error(parent, QString::fromStdString(e.what()), pilot_text::displayPath(e.path()));
    } catch (const std::exception& e) {
        error(parent, QString::fromStdString(e.what()), {});
    } catch (...) {
        error(parent, QCoreApplication::translate("Dialogs", "Unknown error"), {});
    }
}
