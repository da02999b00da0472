#include "PilotMessages.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

#include "Restore.h"
#include "game_process.h"
#include "os_file.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_session.h"
#include "pilot_text.h"

using namespace pilot_layout;

namespace {

constexpr QLatin1String kParagraph("\n\n");

QString grouped(std::uint64_t n) { return QString::fromStdString(pilot_diff::grouped(n)); }

enum class Mission { ByNumber, ByTitle };

// The six attributes of `before` and `after` that differ, one line each; the current mission by
// its number, or by its title as the list shows it.
QStringList attributeLines(const pilot_io::Bytes& before, const pilot_io::Bytes& after,
                           Mission mission) {
    const pilot_io::Pilot a = pilot_io::parse(before), b = pilot_io::parse(after);
    QStringList lines;
    auto add = [&lines](const char* what, const std::string& x, const std::string& y) {
        if (x != y) lines << QString::fromStdString(std::string(what) + ": " + x + " → " + y);
    };
    add("name", pilot_diff::nameText(a.name), pilot_diff::nameText(b.name));
    add("rank", pilot_diff::rankText(a.rank), pilot_diff::rankText(b.rank));
    add("rating", pilot_diff::ratingText(a.rating), pilot_diff::ratingText(b.rating));
    add("medal", pilot_diff::medalText(a.medal), pilot_diff::medalText(b.medal));
    if (mission == Mission::ByNumber) {
        add("current mission", std::to_string(a.currentMission), std::to_string(b.currentMission));
    } else if (a.currentMission != b.currentMission) {
        lines << PilotMessages::tr("current mission: %1 → %2")
                     .arg(pilot_text::title(MissionTitles, a.currentMission - 1),
                          pilot_text::title(MissionTitles, b.currentMission - 1));
    }
    add("skips used", std::to_string(a.skippedMissions.size()),
        std::to_string(b.skippedMissions.size()));
    return lines;
}

}  // namespace

QString PilotMessages::fileName(const QString& path) {
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

QString PilotMessages::fileName(const std::string& path) {
    return fileName(pilot_text::displayPath(path));
}

QString PilotMessages::failureDetail(const std::string& path, const QString& reason) {
    return fileName(path) + QStringLiteral(": ") + reason;
}

QString PilotMessages::nextStep(Failed what) {
    switch (what) {
        case Failed::Load:
            return tr(
                "File > Find Pilots... lists the game's pilots on this computer; File > Load "
                "opens one of them.");
        case Failed::Save:
            return tr(
                "Your changes are still in the window, not in the file. File > Save As... "
                "writes them to another file.");
        case Failed::Restore:
            return tr("File > Restore Backup... can try again, or restore another copy.");
    }
    return {};
}

PilotMessages::Report PilotMessages::withNextStep(Report report, Failed what) {
    report.informative += kParagraph + nextStep(what);
    return report;
}

PilotMessages::Report PilotMessages::loadFailure(const std::exception& e, const std::string& path,
                                                 bool hasBackups) {
    const QString name = fileName(path);
    Report report;
    if (const auto* notPilot = dynamic_cast<const pilot_io::NotAPilotFile*>(&e)) {
        // The status text stays as the close left it; the detail says why.
        report = {{},
                  failureDetail(path, tr("%1 bytes; a pilot file has %2 bytes")
                                          .arg(grouped(notPilot->size()), grouped(PilotFileSize))),
                  Report::Box::Message,
                  tr("Not a pilot file!"),
                  tr("%1 is %2 bytes; a pilot file is %3 bytes.")
                      .arg(name, grouped(notPilot->size()), grouped(PilotFileSize))};
    } else if (const auto* notFile = dynamic_cast<const os_file::NotRegularFile*>(&e)) {
        report = {{},
                  failureDetail(notFile->path(), QString::fromStdString(e.what())),
                  Report::Box::Message,
                  tr("Not a pilot file!"),
                  tr("%1 is not a file but a device, a pipe or a socket.").arg(name)};
    } else {
        // The design's status text, with the file and the reason beside it and in the box. A
        // name given as text (a dialog, the command line) in bytes that were not text reaches
        // here with the replacement character in their place, and names no file that could be
        // found; a name the finder gave keeps its bytes.
        const auto* fileError = dynamic_cast<const os_file::FileError*>(&e);
        const std::string failed = fileError ? fileError->path() : path;
        const bool notText = path.find("\xEF\xBF\xBD") != std::string::npos;
        const QString reason =
            notText ? tr("the name is not valid text") : QString::fromStdString(e.what());
        report = {tr("Load failed"), failureDetail(failed, reason), Report::Box::Message,
                  tr("%1 could not be loaded: %2").arg(fileName(failed), reason),
                  pilot_text::displayPath(failed)};
    }
    // What backups are for: one box, which offers them.
    if (!hasBackups) return withNextStep(report, Failed::Load);
    report.box = Report::Box::OfferRestore;
    report.informative += kParagraph +
                          tr("There are backups of it: Restore Backup puts one back.") +
                          QLatin1Char(' ') + nextStep(Failed::Load);
    return report;
}

PilotMessages::Report PilotMessages::writeFailure(Failed what, const std::exception& e,
                                                  const std::string& path,
                                                  const std::optional<std::string>& backupsFolder) {
    const QString name = fileName(path);
    const QString failed = what == Failed::Restore ? tr("Restore failed") : tr("Save failed");
    if (dynamic_cast<const pilot_io::NotAPilotFile*>(&e)) {
        return withNextStep(
            {failed, failureDetail(path, tr("no longer a pilot file; nothing was saved")),
             Report::Box::Message, tr("Not a pilot file!"),
             tr("%1 is no longer a pilot file; nothing was saved.").arg(name)},
            what);
    }
    const QString reason = QString::fromStdString(e.what());
    const auto* saveError = dynamic_cast<const pilot_session::SaveError*>(&e);
    const std::string failedPath = saveError ? saveError->path() : path;
    Report report{failed, failureDetail(failedPath, reason), Report::Box::Error, reason,
                  pilot_text::displayPath(failedPath)};
    using Stage = pilot_session::SaveError::Stage;
    if (saveError && saveError->stage() == Stage::Backup && saveError->backup().empty()) {
        // Nothing of the pilot was touched, and the player must not think otherwise. The pilot's
        // own folder may be fine: the backups folder is named, or the file where it cannot be told.
        const QString folder = pilot_text::displayPath(backupsFolder.value_or(failedPath));
        report.text = (what == Failed::Restore
                           ? tr("Nothing was restored: the backup could not be made in %1: %2")
                           : tr("Nothing was saved: the backup could not be made in %1: %2"))
                          .arg(folder, reason);
        return withNextStep(report, what);
    }
    if (what == Failed::Restore && saveError && saveError->mayHaveWritten()) {
        // The copy's bytes went into the file before the failure.
        report.text += tr("\n\n%1 may now hold the copy in part.").arg(name);
    }
    if (saveError && !saveError->backup().empty()) {
        report.informative += tr("\n\nThe file as it was before is in %1")
                                  .arg(pilot_text::displayPath(saveError->backup()));
    }
    return withNextStep(report, what);
}

PilotMessages::Report PilotMessages::notSaved(const std::string& path, const std::string& reason) {
    const QString why = QString::fromStdString(reason);
    return withNextStep({{},
                         tr("%1 was not saved: %2").arg(fileName(path), why),
                         Report::Box::Error,
                         why,
                         pilot_text::displayPath(path)},
                        Failed::Save);
}

PilotMessages::Report PilotMessages::notWritten(const std::string& path,
                                                const std::string& reason) {
    const QString why = QString::fromStdString(reason);
    return withNextStep({tr("Save failed"), failureDetail(path, why), Report::Box::Error, why,
                         pilot_text::displayPath(path)},
                        Failed::Save);
}

PilotMessages::Report PilotMessages::notReadAgain(const std::string& path,
                                                  const std::string& reason) {
    const QString text =
        tr("%1 could not be read again: %2").arg(fileName(path), QString::fromStdString(reason));
    return {text,
            {},
            Report::Box::Error,
            text,
            pilot_text::displayPath(path) + kParagraph +
                tr("The window shows the pilot as it was last read, with your changes. Once the "
                   "file can be read, File > Reload shows what it holds now; File > Save As... "
                   "writes your changes to another file.")};
}

QString PilotMessages::unsavedQuestion(const std::string& path) {
    return tr("%1 has unsaved changes.").arg(fileName(path));
}

QString PilotMessages::gameRunningWarning(const std::string& path) {
    return QString::fromStdString(game_process::runningWarning(fileName(path).toStdString()));
}

QString PilotMessages::changedOnDiskQuestion(const std::string& path, const pilot_io::Bytes& loaded,
                                             const std::optional<pilot_io::Bytes>& now) {
    QString text =
        tr("%1 has changed on disk since it was loaded, perhaps by the game.").arg(fileName(path));
    if (now) {
        const std::string changes = pilot_diff::summary(pilot_diff::compare(loaded, *now));
        if (!changes.empty()) text += QLatin1Char('\n') + QString::fromStdString(changes);
    }
    return text;
}

QString PilotMessages::writeAgainQuestion(const std::string& path) {
    return tr("%1 was deleted or moved. Write the pilot, with your changes, again at %2?")
        .arg(fileName(path), pilot_text::displayPath(path));
}

QString PilotMessages::replaceQuestion(const std::string& path) {
    return tr("%1 already exists. Replace it? It is backed up first.").arg(fileName(path));
}

QString PilotMessages::setAside(const std::string& path, const std::string& aside) {
    return tr("%1 as it was, far larger than a pilot file, was too large to copy to the backups: "
              "it was renamed to %2. Delete it when you no longer need it.")
        .arg(fileName(path), pilot_text::displayPath(aside));
}

QString PilotMessages::replaceExportQuestion(const QString& path) {
    return tr("%1 already exists. Replace it with the pilots listed?").arg(fileName(path));
}

QString PilotMessages::exportFailure(const QString& path, const QString& reason) {
    return tr("The pilots could not be exported to %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString PilotMessages::exportNextStep() {
    return tr(
        "Nothing was written there. Choose another folder, or make room on the disk, and "
        "export again.");
}

QString PilotMessages::restoreQuestion(const std::string& pilotPath, const backups::Backup& chosen,
                                       const std::vector<backups::Backup>& list,
                                       const std::optional<pilot_io::Bytes>& copy,
                                       const FileAsItIs& now) {
    const QString name = fileName(pilotPath);
    // What the restore takes and gives, asked before anything is written: one change a line.
    QString question = tr("Restore %1 to the copy made %2?").arg(name, madeText(chosen, list));
    if (chosen.origin == backups::Origin::Elsewhere) {
        question += tr(" This copy is of the pilot %1 in another folder, %2.")
                        .arg(name, pilot_text::folderOf(chosen.pilotPath));
    } else if (chosen.origin == backups::Origin::EarlierVersion) {
        question += tr(" This copy was made by an earlier version, which did not record "
                       "the pilot's folder: it may be of another pilot named %1.")
                        .arg(name);
    }
    if (!copy) {
        question += tr(" This copy is not a pilot file.");
    } else if (now.pilot) {
        const pilot_diff::Difference d = pilot_diff::compare(*now.pilot, *copy);
        QStringList said = attributeLines(*now.pilot, *copy, Mission::ByTitle);
        // The lines after the attributes': the missions, the record and the other bytes.
        const std::vector<std::string> rest = pilot_diff::lines(d);
        for (std::size_t i = d.attributes.size(); i < rest.size(); ++i) {
            said << QString::fromStdString(rest[i]);
        }
        if (d.otherBytes > 0) said.back() += tr(" (the game's records since then)");
        if (!said.isEmpty()) question += kParagraph + said.join(QLatin1Char('\n'));
    }
    if (!now.pilot && !now.exists) {
        question += kParagraph + tr("There is no file now: it is made anew.");
    } else if (!now.pilot && now.size > backups::LargestCopy) {
        question += kParagraph + tr("The file as it is now, far larger than a pilot file, is "
                                    "renamed aside first rather than copied.");
    } else {
        question += kParagraph + tr("The file as it is now is backed up first.");
    }
    return question;
}

QString PilotMessages::attributeChanges(const pilot_io::Bytes& before,
                                        const pilot_io::Bytes& after) {
    return attributeLines(before, after, Mission::ByNumber).join(QStringLiteral(", "));
}

QString PilotMessages::problemsFound(const std::vector<std::string>& problems) {
    const std::size_t found = problems.size();
    if (found == 0) return {};
    return found == 1 ? tr("1 problem found; View > Service Record lists it")
                      : tr("%1 problems found; View > Service Record lists them").arg(found);
}

QString PilotMessages::joined(const QStringList& details) {
    QStringList said = details;
    said.removeAll(QString());
    return said.join(QStringLiteral("; "));
}
