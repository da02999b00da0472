#include "pilot_session.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <system_error>

#include "pilot_diff.h"
#include "pilot_layout.h"

namespace pilot_session {

namespace fs = std::filesystem;
using Stage = SaveError::Stage;

namespace {

// Expected::matches, of `content` with any of `mayHave` written over it.
bool holdsKnown(const Bytes& content, const std::vector<pilot_io::ByteWrite>& mayHave,
                const Bytes& file) {
    if (file == content) return true;
    if (file.size() != content.size()) return false;
    // Only the few bytes that differ are looked up among this program's own.
    auto differs = std::mismatch(file.begin(), file.end(), content.begin());
    while (differs.first != file.end()) {
        const auto offset = static_cast<std::uint64_t>(differs.first - file.begin());
        const std::uint8_t value = *differs.first;
        const bool ours = std::any_of(mayHave.begin(), mayHave.end(), [&](const auto& w) {
            return w.offset == offset && w.value == value;
        });
        if (!ours) return false;
        differs = std::mismatch(differs.first + 1, file.end(), differs.second + 1);
    }
    return true;
}

}  // namespace

bool Expected::matches(const Bytes& file) const { return holdsKnown(content, mayHave, file); }

SaveError::SaveError(Stage stage, std::string path, const std::string& reason, std::string backup,
                     Expected onDisk)
    : os_file::FileError(std::move(path), reason),
      stage_(stage),
      backup_(std::move(backup)),
      onDisk_(std::move(onDisk)) {}

namespace {

// Runs one step; its failures become SaveErrors of that stage.
template <typename Step>
auto atStage(Stage stage, const std::string& path, Step step, const std::string& backup = {},
             const Expected& onDisk = {}) {
    try {
        return step();
    } catch (const SaveError&) {
        throw;
    } catch (const pilot_io::NotAPilotFile&) {
        throw;
    } catch (const os_file::FileError& e) {
        throw SaveError(stage, e.path(), e.what(), backup, onDisk);
    } catch (const std::exception& e) {
        throw SaveError(stage, path, e.what(), backup, onDisk);
    }
}

// Closes the file, if still open, after a failure, which is the one to report.
void closeQuietly(FileBinding& file) {
    try {
        file.close();
    } catch (const std::exception&) {
    }
}

// Closes the bound file on every way out of a step that opened it: a step that ends well closes
// the file itself, so that a failure of that close is reported; on any other way out a failure is
// already on its way, or there is nothing to report.
class ClosedOnExit {
  public:
    explicit ClosedOnExit(FileBinding& file) : file_(file) {}
    ClosedOnExit(const ClosedOnExit&) = delete;
    ClosedOnExit& operator=(const ClosedOnExit&) = delete;
    ~ClosedOnExit() { closeQuietly(file_); }

  private:
    FileBinding& file_;
};

std::string fileName(const std::string& path) {
    return os_file::utf8Path(os_file::fsPath(path).filename());
}

// "saving", and what a failure takes: the words of a write's failures.
struct Words {
    const char* doing;
    const char* lost;
};

Words wordsOf(Writing writing) {
    return writing == Writing::Restore ? Words{"restoring", "the copy is not in it"}
                                       : Words{"saving", "your changes are not in it"};
}

// After the last flush: the bytes went into the file that the path still names, or the save
// failed, however well the writes went.
void checkStillThere(FileBinding& file, const os_file::Identity& written, const std::string& backup,
                     Writing writing) {
    const std::string& path = file.path();
    const Words words = wordsOf(writing);
    std::string failure;
    try {
        if (os_file::identityOf(path) != written) {
            failure = fileName(path) + " was replaced while " + words.doing + "; " + words.lost;
        }
    } catch (const os_file::FileError&) {
        failure = fileName(path) + " was moved or deleted while " + words.doing + "; " + words.lost;
    }
    if (failure.empty()) return;
    throw SaveError(Stage::Replaced, path, failure, backup);
}

// The open file's content; nullopt when it is no longer a pilot file.
std::optional<Bytes> readPilot(FileBinding& file) {
    try {
        return atStage(Stage::Write, file.path(),
                       [&] { return pilot_io::readPilotFile(file.file()); });
    } catch (const pilot_io::NotAPilotFile&) {
        return std::nullopt;
    }
}

// After the flush: the file holds what was written, or another program wrote over it meanwhile
// and the save failed, however well the writes went.
using HoldsWritten = std::function<bool(os_file::File&)>;

void checkHoldsWritten(FileBinding& file, const HoldsWritten& holdsWritten,
                       const std::string& backup, const Expected& onDisk, Writing writing) {
    const bool holds = atStage(
        Stage::Write, file.path(), [&] { return holdsWritten(file.file()); }, backup, onDisk);
    if (holds) return;
    throw SaveError(
        Stage::Overwritten, file.path(),
        fileName(file.path()) + " was changed by another program while " + wordsOf(writing).doing,
        backup);
}

// The whole file, read back through the handle that wrote it: a byte that another program changed
// anywhere, a cut or a longer file is caught as well as a byte of the write's own.
HoldsWritten holdsAll(const Bytes& content) {
    return [&content](os_file::File& open) { return pilot_io::holds(open, content); };
}

// The checks once the bytes are in place: the path still names the file written, `identity`, and
// the file holds what was written; then the close, and the pruning of old copies.
void verifyAndClose(FileBinding& file, backups::Store& store, const os_file::Identity& identity,
                    const std::string& backup, const Expected& onDisk, const HoldsWritten& written,
                    Writing writing) {
    checkStillThere(file, identity, backup, writing);
    checkHoldsWritten(file, written, backup, onDisk, writing);
    atStage(
        Stage::Close, file.path(), [&] { file.close(); }, backup, onDisk);
    store.prune(file.path(), backup);
}

// The last steps of every write into a file in place: the flush, then the checks.
void finish(FileBinding& file, backups::Store& store, const std::string& backup,
            const Expected& onDisk, const HoldsWritten& written, Writing writing) {
    atStage(
        Stage::Write, file.path(), [&] { file.file().flush(); }, backup, onDisk);
    const os_file::Identity identity = atStage(
        Stage::Write, file.path(), [&] { return file.file().identity(); }, backup, onDisk);
    verifyAndClose(file, store, identity, backup, onDisk, written, writing);
}

// Creates a file with a name of its own in `folder` and opens it as `file`'s; returns its path.
// The name ends in no pilot's extension, and its dot hides it, so that nothing takes it for a
// pilot while it is written.
std::string createTemporary(FileBinding& file, const fs::path& folder) {
    std::random_device random;
    for (int tries = 1;; ++tries) {
        char name[32];
        std::snprintf(name, sizeof name, ".vandrel-%08x%08x.new", static_cast<unsigned>(random()),
                      static_cast<unsigned>(random()));
        std::string at = os_file::utf8Path(folder / name);
        try {
            file.create(at);
            return at;
        } catch (const os_file::AlreadyExists&) {
            if (tries == 100) throw;
        }
    }
}

// Removes a file made under a name of its own on the way out of a write that failed before the
// file's name was made to last.
class RemovedOnExit {
  public:
    RemovedOnExit() = default;
    RemovedOnExit(const RemovedOnExit&) = delete;
    RemovedOnExit& operator=(const RemovedOnExit&) = delete;
    ~RemovedOnExit() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove(os_file::fsPath(path_), ignored);
    }
    void set(std::string path) { path_ = std::move(path); }

  private:
    std::string path_;
};

// Makes the bound file, which did not exist, holding `content`, whole or not at all; false,
// with nothing made, when a file came to its path meanwhile.
bool createWhole(FileBinding& file, const Bytes& content, backups::Store& store, Writing writing) {
    const fs::path parent = os_file::fsPath(file.path()).parent_path();
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    RemovedOnExit removed;  // after the file is closed
    const ClosedOnExit closed(file);
    // Taken before the rename: under Wine, a handle whose file was renamed by its path no longer
    // tells its volume.
    os_file::Identity made;
    try {
        const std::string temporary = createTemporary(file, folder);
        removed.set(temporary);
        file.file().lock(os_file::LockWait);
        file.file().write(content.data(), content.size());
        file.file().flush();
        made = file.file().identity();
        if (!os_file::renameNoReplace(temporary, file.path())) return false;
    } catch (const std::exception& e) {
        throw SaveError(Stage::Create, file.path(), e.what());
    }
    removed.set({});
    try {
        os_file::syncFolder(os_file::utf8Path(folder));
    } catch (const std::exception& e) {
        // Its name may not last: the file goes, unless another program's has taken its place.
        try {
            if (os_file::identityOf(file.path()) == made) removed.set(file.path());
        } catch (const std::exception&) {
        }
        throw SaveError(Stage::Create, file.path(), e.what());
    }
    verifyAndClose(file, store, made, {}, {}, holdsAll(content), writing);
    return true;
}

}  // namespace

Bytes load(FileBinding& file) {
    file.reopen();
    const ClosedOnExit closed(file);
    Bytes content = pilot_io::readPilotFile(file.file());
    file.close();
    return content;
}

namespace {

// The writes that make `current`, the file as it is now, hold what `edit` asks of the pilot that
// `loaded` is: worked out against the file as it is known to be, `known` with any of `mayHave`
// written over it, since bytes that an earlier save left behind when it stopped part-way are the
// program's own.
std::vector<pilot_io::ByteWrite> writesFor(const pilot_io::Pilot& loaded,
                                           const pilot_edit::Edit& edit, const Bytes& known,
                                           const std::vector<pilot_io::ByteWrite>& mayHave,
                                           const Bytes& current) {
    const std::vector<pilot_io::ByteWrite> planned = pilot_edit::plan(loaded, edit, known);
    std::vector<pilot_io::ByteWrite> writes;
    for (const pilot_io::ByteWrite& w : planned) {
        if (current[w.offset] != w.value) writes.push_back(w);
    }
    // The left-behind bytes that this save does not write go back to what they were.
    for (const pilot_io::ByteWrite& w : mayHave) {
        const bool inPlan = std::any_of(planned.begin(), planned.end(),
                                        [&](const auto& p) { return p.offset == w.offset; });
        if (!inPlan && current[w.offset] != known[w.offset]) {
            writes.push_back({w.offset, known[w.offset]});
        }
    }
    return writes;
}

// Writes `writes` into the open file, which holds `current`, flushes and checks them; `current`
// then holds what the file does. Should the write stop part-way, the file holds what it held
// with any of the writes, which the error says (a copy of the whole made only then).
void writeInPlace(FileBinding& file, backups::Store& store, Bytes& current,
                  const std::vector<pilot_io::ByteWrite>& writes, const std::string& backup) {
    std::vector<pilot_io::ByteWrite> replaced;
    replaced.reserve(writes.size());
    for (const pilot_io::ByteWrite& w : writes) replaced.push_back({w.offset, current[w.offset]});
    try {
        atStage(
            Stage::Write, file.path(), [&] { pilot_io::write(file.file(), writes); }, backup);
        pilot_io::apply(current, writes);
        finish(file, store, backup, {}, holdsAll(current), Writing::Save);
    } catch (const SaveError& e) {
        if (e.stage() != Stage::Write && e.stage() != Stage::Close) throw;
        Bytes before = std::move(current);
        pilot_io::apply(before, replaced);
        throw SaveError(e.stage(), e.path(), e.what(), e.backup(),
                        Expected{std::move(before), writes});
    }
}

// save(), into a file known to hold `known` with any of `mayHave` written over it: given apart,
// so that a file expected to hold the snapshot needs no copy of it.
SaveResult saveInto(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                    backups::Store& store, const Bytes& known,
                    const std::vector<pilot_io::ByteWrite>& mayHave) {
    const pilot_io::Pilot loaded = pilot_io::parse(snapshot);
    atStage(Stage::Write, file.path(), [&] { pilot_edit::validate(loaded, edit); });

    try {
        file.reopen();
    } catch (const os_file::NotRegularFile&) {
        return {Outcome::NotAPilotFile, {}, {}};
    }
    const ClosedOnExit closed(file);
    file.file().lock(os_file::LockWait);
    std::optional<Bytes> current = readPilot(file);
    if (!current) return {Outcome::NotAPilotFile, {}, {}};
    if (!holdsKnown(known, mayHave, *current)) return {Outcome::ChangedOnDisk, {}, {}};
    const std::vector<pilot_io::ByteWrite> writes =
        writesFor(loaded, edit, known, mayHave, *current);
    if (writes.empty()) return {Outcome::NothingToSave, std::move(*current), {}};

    const std::string backup =
        atStage(Stage::Backup, file.path(), [&] { return store.make(file.path(), *current); });
    // The backup must hold what the write goes into: another program may have written the file
    // while it was being made.
    const bool unchanged = atStage(
        Stage::Backup, file.path(), [&] { return pilot_io::holds(file.file(), *current); }, backup);
    if (!unchanged) return {Outcome::ChangedOnDisk, {}, backup};
    writeInPlace(file, store, *current, writes, backup);
    return {Outcome::Saved, std::move(*current), backup};
}

}  // namespace

SaveResult save(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                backups::Store& store) {
    return saveInto(file, snapshot, edit, store, snapshot, {});
}

SaveResult save(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                backups::Store& store, const Expected& onDisk) {
    return saveInto(file, snapshot, edit, store, onDisk.content, onDisk.mayHave);
}

RestoreResult restore(FileBinding& file, const std::string& backupPath, backups::Store& store) {
    const std::unique_ptr<os_file::File> copy = os_file::openForReading(backupPath);
    const std::uint64_t size = copy->size();
    if (size > backups::LargestCopy) {
        throw os_file::FileError(backupPath, "it has " + pilot_diff::grouped(size) +
                                                 " bytes, far more than a pilot file; it is "
                                                 "no copy of one");
    }
    Bytes content = pilot_io::readAll(*copy);
    copy->close();
    return writeWhole(file, content, store, Writing::Restore);
}

namespace {

// "KEYAN.plt.kept", "KEYAN.plt.kept-2", ...: no pilot's name, so that nothing takes the file
// for one, and within the system's 255 bytes.
std::string keptName(const std::string& name, int n) {
    const std::string end = ".kept" + (n == 1 ? std::string() : "-" + std::to_string(n));
    std::size_t cut = std::min<std::size_t>(name.size(), 255 - end.size());
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut) + end;
}

// Keeps the bound file, open and locked, by renaming it beside itself: a file far larger than any
// pilot, which a copy would take the time and the room of. Returns where it went; nothing of it
// is changed. Another program's file that took its place meanwhile is put back, and nothing
// written.
std::string setAside(FileBinding& file, std::uint64_t size, Writing writing) {
    const std::string& path = file.path();
    const fs::path at = os_file::fsPath(path);
    std::string aside;
    os_file::Identity identity;
    try {
        identity = file.file().identity();
        for (int n = 1; aside.empty(); ++n) {
            const std::string candidate =
                os_file::utf8Path(at.parent_path() / os_file::fsPath(keptName(fileName(path), n)));
            if (os_file::renameNoReplace(path, candidate)) aside = candidate;
        }
    } catch (const std::exception& e) {
        const auto* fileError = dynamic_cast<const os_file::FileError*>(&e);
        throw SaveError(Stage::SetAside, path,
                        fileName(path) + " has " + pilot_diff::grouped(size) +
                            " bytes, too many to copy, and could not be renamed aside" +
                            (fileError ? " to " + fileError->path() : std::string()) + ": " +
                            e.what() + "; nothing was written");
    }
    bool ours = false;
    try {
        ours = os_file::identityOf(aside) == identity;
    } catch (const os_file::FileError&) {
    }
    if (!ours) {
        bool back = false;
        try {
            back = os_file::renameNoReplace(aside, path);
        } catch (const os_file::FileError&) {
        }
        throw SaveError(Stage::SetAside, path,
                        fileName(path) + " was replaced while " + wordsOf(writing).doing +
                            "; nothing was written",
                        back ? std::string() : aside);
    }
    // The new name must last before a file is made at the old one.
    atStage(
        Stage::SetAside, path, [&] { os_file::syncFolder(os_file::utf8Path(at.parent_path())); },
        aside);
    return aside;
}

// The file set aside at `aside`, a new one made at its path holding `content`.
RestoreResult makeAfterSettingAside(FileBinding& file, const Bytes& content, backups::Store& store,
                                    Writing writing, const std::string& aside) {
    // The handle is the file set aside's, which nothing more is done with.
    closeQuietly(file);
    try {
        if (createWhole(file, content, store, writing)) return {content, aside, true, true};
    } catch (const SaveError& e) {
        throw SaveError(e.stage(), e.path(), e.what(), aside, e.onDisk());
    }
    const Words words = wordsOf(writing);
    throw SaveError(
        Stage::Replaced, file.path(),
        fileName(file.path()) + " was replaced while " + words.doing + "; " + words.lost, aside);
}

// A copy of the whole open file, copied in parts; the copy must hold what the write goes into:
// another program may have written the file while it was being made.
std::string backUpWhole(FileBinding& file, backups::Store& store) {
    std::string backup =
        atStage(Stage::Backup, file.path(), [&] { return store.copy(file.path(), file.file()); });
    const bool unchanged = atStage(
        Stage::Backup, file.path(),
        [&] {
            const std::unique_ptr<os_file::File> copy = os_file::openForReading(backup);
            const bool same = pilot_io::holdsSame(file.file(), *copy);
            copy->close();
            return same;
        },
        backup);
    if (!unchanged) {
        throw SaveError(Stage::Backup, file.path(),
                        "The file changed while it was being backed up; nothing was written",
                        backup);
    }
    return backup;
}

}  // namespace

RestoreResult writeWhole(FileBinding& file, const Bytes& content, backups::Store& store,
                         Writing writing) {
    std::error_code ec;
    // A file made by another program meanwhile is backed up like any other.
    if (!fs::exists(fs::symlink_status(os_file::fsPath(file.path()), ec)) &&
        createWhole(file, content, store, writing)) {
        return {content, {}, true};
    }

    file.reopen();
    const ClosedOnExit closed(file);
    file.file().lock(os_file::LockWait);
    const std::uint64_t size =
        atStage(Stage::Backup, file.path(), [&] { return file.file().size(); });
    if (size > backups::LargestCopy) {
        const std::string aside = setAside(file, size, writing);
        return makeAfterSettingAside(file, content, store, writing, aside);
    }
    if (atStage(Stage::Backup, file.path(),
                [&] { return pilot_io::holds(file.file(), content); })) {
        file.close();
        return {content, {}, false};
    }
    // What the file is known to hold should the write stop part-way: the file as it was, kept
    // only where it has a pilot's size, the only size a document holds.
    Expected partial;
    if (size == pilot_layout::PilotFileSize) {
        partial.content =
            atStage(Stage::Backup, file.path(), [&] { return pilot_io::readAll(file.file()); });
    }
    const std::string backup = backUpWhole(file, store);
    atStage(
        Stage::Write, file.path(),
        [&] {
            file.file().seek(0);
            file.file().write(content.data(), content.size());
            file.file().truncate(content.size());
        },
        backup, partial);
    finish(file, store, backup, partial, holdsAll(content), writing);
    return {content, backup, false};
}

}  // namespace pilot_session
