#include "Dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "os_file.h"
#include "pilot_text.h"

namespace {

// The side bar's entries read as their folder's file name, which Qt's dialog sets again from its
// file system model whenever that changes; an entry given a name of the program's own (its
// accessible text, which Qt leaves alone) is drawn with that name.
class PlaceNameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant name = index.data(Qt::AccessibleTextRole);
        if (name.isValid()) option->text = name.toString();
    }
};

// Names the side bar's entries of `places` as they say; the others keep Qt's names and look.
void namePlaces(QFileDialog& dialog, const QList<Dialogs::Place>& places) {
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sideBar || !sideBar->model()) return;
    QAbstractItemModel* model = sideBar->model();
    int widest = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex entry = model->index(row, 0);
        // The tooltip is the entry's folder, as the system writes paths.
        const QString folder = entry.data(Qt::ToolTipRole).toString();
        for (const Dialogs::Place& place : places) {
            if (place.name.isEmpty() ||
                QDir::toNativeSeparators(QDir::cleanPath(place.path)) != folder)
                continue;
            model->setData(entry, place.name, Qt::AccessibleTextRole);
            sideBar->setItemDelegateForRow(row, new PlaceNameDelegate(sideBar));
            widest = std::max(widest, sideBar->sizeHintForIndex(entry).width());
            break;
        }
    }
    // Wide enough that the names read whole.
    if (widest > 0) {
        sideBar->setMinimumWidth(widest + 2 * sideBar->frameWidth() +
                                 sideBar->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
}

}  // namespace

std::unique_ptr<QFileDialog> Dialogs::openFileDialog(QWidget* parent, const QString& title,
                                                     const QStringList& nameFilters,
                                                     const QString& folder,
                                                     const QList<Place>& sideBar) {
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
    for (const Place& place : sideBar) {
        const QUrl url = QUrl::fromLocalFile(place.path);
        if (!places.contains(url)) places << url;
    }
    dialog->setSidebarUrls(places);
    // The game's folder is most often named as the game is, in every launcher: the side bar
    // tells them apart by how each was found.
    namePlaces(*dialog, sideBar);
    return dialog;
}

QString Dialogs::openFileName(QWidget* parent, const QString& title, const QStringList& nameFilters,
                              const QString& folder, const QList<Place>& sideBar) {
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

namespace {

// Cancel with an Alt key, as the other answers have.
QPushButton* addCancel(QMessageBox& box) {
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setText(QCoreApplication::translate("Dialogs", "&Cancel"));
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    return cancel;
}

}  // namespace

std::unique_ptr<QMessageBox> Dialogs::unsavedBox(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning,
                                             QCoreApplication::translate("Dialogs", "Vandrel"),
                                             text, QMessageBox::NoButton, parent);
    // The standard buttons' roles, in the platform's order, with Alt keys of the program's own:
    // the platform theme's texts have none.
    box->addButton(QMessageBox::Save)->setText(QCoreApplication::translate("Dialogs", "&Save"));
    box->addButton(QMessageBox::Discard)
        ->setText(QCoreApplication::translate("Dialogs", "&Discard"));
    addCancel(*box);
    box->setDefaultButton(QMessageBox::Save);
    return box;
}

Dialogs::Unsaved Dialogs::askUnsaved(QWidget* parent, const QString& text) {
    std::unique_ptr<QMessageBox> box = unsavedBox(parent, text);
    switch (box->exec()) {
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
    addCancel(*box);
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
    addCancel(*box);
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
