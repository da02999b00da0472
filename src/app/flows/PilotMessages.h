// Every text that the editor's reports and questions show, built from what happened: a failure's
// status text, its detail, its box and the next step; the questions before a save or a restore;
// what the status says of another program's writes. Pure functions, with no window.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "backups.h"
#include "pilot_io.h"

class PilotMessages {
    Q_DECLARE_TR_FUNCTIONS(PilotMessages)

  public:
    // What failed, for the words of its report.
    enum class Failed { Load, Save, Restore };

    // A failure as the player is told it: the status text (empty: the status text stays as it
    // is) and the detail beside it, and the box that says which file, why and what to do next.
    struct Report {
        enum class Box { None, Message, Error, OfferRestore };
        QString status;
        QString detail;
        Box box = Box::None;
        QString text;
        QString informative;
    };

    // A load of `path` refused or failed: the box names the file and the reason, and offers the
    // pilot's backups when `hasBackups`.
    static Report loadFailure(const std::exception& e, const std::string& path, bool hasBackups);
    // A save or restore into `path` failed once the file was open; `backupsFolder` is where its
    // copy could not be made (nullopt when it cannot be told).
    static Report writeFailure(Failed what, const std::exception& e, const std::string& path,
                               const std::optional<std::string>& backupsFolder);
    // The file could not be opened again to write into it: the status text stays, the detail says
    // that nothing was saved.
    static Report notSaved(const std::string& path, const std::string& reason);
    // A file could not be written whole (Save As, or written again where it was).
    static Report notWritten(const std::string& path, const std::string& reason);
    // The loaded pilot's file changed, and could not be read again.
    static Report notReadAgain(const std::string& path, const std::string& reason);

    // The name and extension of a path, without its folder; `\` and `/` both separate folders.
    static QString fileName(const QString& path);
    static QString fileName(const std::string& path);
    // "KEYAN.plt: the reason", beside a status text.
    static QString failureDetail(const std::string& path, const QString& reason);

    static QString unsavedQuestion(const std::string& path);
    static QString gameRunningWarning(const std::string& path);
    static QString changedOnDiskQuestion(const std::string& path, const pilot_io::Bytes& loaded,
                                         const std::optional<pilot_io::Bytes>& now);
    static QString writeAgainQuestion(const std::string& path);
    static QString replaceQuestion(const std::string& path);
    // After a restore: the file as it was, too large to copy, renamed to `aside`.
    static QString setAside(const std::string& path, const std::string& aside);
    // The Pilots window's export of its rows.
    static QString replaceExportQuestion(const QString& path);
    static QString exportFailure(const QString& path, const QString& reason);
    static QString exportNextStep();
    // A file as a question tells of it: what it holds when it is a pilot file, else whether
    // there is one and how large it is.
    struct FileAsItIs {
        std::optional<pilot_io::Bytes> pilot;
        bool exists = false;
        std::uint64_t size = 0;
    };
    // Whether to restore the pilot at `pilotPath`, which is `now`, to `chosen` of `list`, whose
    // copy holds `copy` (nothing when it is no pilot file).
    static QString restoreQuestion(const std::string& pilotPath, const backups::Backup& chosen,
                                   const std::vector<backups::Backup>& list,
                                   const std::optional<pilot_io::Bytes>& copy,
                                   const FileAsItIs& now);

    // The six attributes that differ from `before` to `after`, as the status names them:
    // "rank: Captain → Lieutenant, current mission: 53 → 55"; empty when none does.
    static QString attributeChanges(const pilot_io::Bytes& before, const pilot_io::Bytes& after);

    // What the check found, beside the status of a load: "3 problems found; View > Service
    // Record lists them"; empty when it found none.
    static QString problemsFound(const std::vector<std::string>& problems);
    // Details beside one status, in order, the empty ones left out.
    static QString joined(const QStringList& details);

  private:
    static QString nextStep(Failed what);
    static Report withNextStep(Report report, Failed what);
};
