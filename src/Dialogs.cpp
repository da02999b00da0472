#include "Dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

QString Dialogs::openFileName(QWidget* parent, const QString& title,
                              const QStringList& nameFilters) {
    QFileDialog dialog(parent, title);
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

void Dialogs::exec(QDialog& dialog) { dialog.exec(); }

namespace {
Dialogs realDialogs;
Dialogs* installed = nullptr;
}  // namespace

Dialogs& Dialogs::current() { return installed ? *installed : realDialogs; }

void Dialogs::install(Dialogs* dialogs) { installed = dialogs; }
