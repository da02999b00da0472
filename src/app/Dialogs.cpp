#include "Dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QString Dialogs::openFileName(QWidget* parent, const QString& title, const QStringList& nameFilters,
                              const QString& folder) {
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist is passed on, and the load reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    // The game writes PILOT.PLT as well as pilot.plt.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void Dialogs::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vandrel"), text, QMessageBox::Ok, parent);
    box.exec();
}

void Dialogs::error(QWidget* parent, const QString& reason, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vandrel"), reason, QMessageBox::Ok,
                    parent);
    box.setInformativeText(detail);
    box.exec();
}

Dialogs::Unsaved Dialogs::askUnsaved(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vandrel"), text,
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

Dialogs::Changed Dialogs::askChanged(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vandrel"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* reload = box.addButton(QStringLiteral("&Reload"), QMessageBox::AcceptRole);
    QPushButton* overwrite =
        box.addButton(QStringLiteral("Save &Anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(reload);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == reload) return Changed::Reload;
    if (box.clickedButton() == overwrite) return Changed::SaveAnyway;
    return Changed::Cancel;
}

int Dialogs::exec(QDialog& dialog) { return dialog.exec(); }

namespace {
Dialogs realDialogs;
Dialogs* installed = nullptr;
}  // namespace

Dialogs& Dialogs::current() { return installed ? *installed : realDialogs; }

void Dialogs::install(Dialogs* dialogs) { installed = dialogs; }
