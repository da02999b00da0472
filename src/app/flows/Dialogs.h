// Every modal dialog the editor opens goes through here, so that tests can answer a dialog at once,
// without showing it, and see what would have been shown. The program's one Dialogs comes with
// the world that the program entry builds (EditorWorld), and reaches each window and flow from
// there.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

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
    // Connects `signal` to `slot` (a member of `receiver`, or a function of the signal's
    // arguments or of none), run through guarded() with the error box over `window` (none: no
    // window); the connection goes with `receiver`, which these dialogs outlive. Every door from
    // the event loop into the program's code is connected so.
    template <typename Sender, typename Signal, typename Receiver, typename Slot>
    QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver,
                                           Slot slot, QWidget* window);
};

namespace guarded_call {

// Whether `slot` takes the first arguments `I` of `Args` (after its receiver, for a member).
template <typename Slot, typename Receiver, typename Args, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return std::is_invocable_v<const Slot&, Receiver*, std::tuple_element_t<I, Args>...>;
    else
        return std::is_invocable_v<const Slot&, std::tuple_element_t<I, Args>...>;
}

// Calls `slot` with as many of the signal's first `N` arguments as it takes, as Qt's connect does.
template <std::size_t N, typename Slot, typename Receiver, typename Args>
void call(const Slot& slot, Receiver* receiver, const Args& args) {
    if constexpr (takes<Slot, Receiver, Args>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_member_function_pointer_v<Slot>)
                std::invoke(slot, receiver, std::get<I>(args)...);
            else
                std::invoke(slot, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>{});
    } else if constexpr (N > 0) {
        call<N - 1>(slot, receiver, args);
    } else {
        static_assert(N > 0, "the slot takes neither the signal's first arguments nor none");
    }
}

}  // namespace guarded_call

template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection Dialogs::connectGuarded(const Sender* sender, Signal signal,
                                                Receiver* receiver, Slot slot, QWidget* window) {
    // Declared void, so that Qt passes every argument of the signal without calling it to see.
    auto door = [this, receiver, slot, window](auto&&... args) -> void {
        guarded(window, [&] {
            guarded_call::call<sizeof...(args)>(slot, receiver, std::forward_as_tuple(args...));
        });
    };
    return QObject::connect(sender, signal, receiver, std::move(door));
}
