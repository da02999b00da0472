// The save follows its model. Whatever the player, the game and other programs do to a pilot in
// turn (edits and their undo, saves, Save Anyway, a load, a reload, a restore, the game writing the
// pilot from its memory, another pilot or a part of one written over it, a write while a save
// runs), after each step the file holds what the model says: the file as it last was with only the
// edited attributes changed. The backups hold the file as it was before each write, and each
// outcome (saved, nothing to save, refused, written over by the game, failed) is what the bytes
// show. The document is driven as the flows drive it, with no window and no dialog.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QAction>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PilotDocument.h"
#include "fake_dialogs.h"
#include "faulty_file.h"
#include "pilot_edit.h"
#include "pilot_fixture.h"
#include "pilot_io.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
using Field = PilotDocument::Field;
using pilot_session::Outcome;

namespace {

const std::vector<Field> AllFields = {Field::Name,  Field::Rank,    Field::Rating,
                                      Field::Medal, Field::Mission, Field::Skips};

const char* fieldName(Field field) {
    switch (field) {
        case Field::Name:
            return "name";
        case Field::Rank:
            return "rank";
        case Field::Rating:
            return "rating";
        case Field::Medal:
            return "medal";
        case Field::Mission:
            return "mission";
        case Field::Skips:
            return "skips";
    }
    return "?";
}

bool isPilot(const Bytes& content) { return content.size() == PilotFileSize; }

// `to` with `field` as `from` has it.
pilot_edit::Edit withField(pilot_edit::Edit to, const pilot_edit::Edit& from, Field field) {
    switch (field) {
        case Field::Name:
            to.name = from.name;
            break;
        case Field::Rank:
            to.rank = from.rank;
            break;
        case Field::Rating:
            to.rating = from.rating;
            break;
        case Field::Medal:
            to.medal = from.medal;
            break;
        case Field::Mission:
            to.currentMission = from.currentMission;
            break;
        case Field::Skips:
            to.keepSkips = from.keepSkips;
            break;
    }
    return to;
}

// Fails with the first offset where two contents differ.
void requireSame(const Bytes& actual, const Bytes& expected, const std::string& what) {
    if (actual == expected) return;
    std::ostringstream said;
    said << what << ": " << actual.size() << " bytes where " << expected.size() << " were expected";
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a != actual.end() && e != expected.end()) {
        said << ", first difference at offset " << (a - actual.begin()) << ": " << int(*a)
             << " where " << int(*e) << " was expected";
    }
    RC_FAIL(said.str());
}

// The attributes of a pilot that a save of the values can change, as the player sees them.
struct Seen {
    std::string name;
    int rank, rating, medal, currentMission;
    std::size_t skips;
};

Seen seen(const Bytes& content) {
    const pilot_io::Pilot p = pilot_io::parse(content);
    return {p.name, p.rank, p.rating, p.medal, p.currentMission, p.skippedMissions.size()};
}

// The pilot, the document and the model beside them: what the file must hold, what the document
// was last given to hold, the player's values with their undo steps, the copies the backups must
// hold, and the game's run with what it holds in its memory.
struct Story {
    Story()
        : path(fixture::utf8(dir.file("KEYAN.plt"))),
          document(
              backups::Store(fixture::utf8(dir.file("backups"))), [this] { return game(); },
              fixture::faultyOpener(faults), os_file::openForReading, dialogs) {
        disk = fixture::keyan(
            {.seed = 1, .rank = 2, .rating = 5, .medal = 1, .missions = {1, 2, 1, 1, 2, 1, 1}});
        fixture::writeFile(path, disk);
        document.load(path);
        took(disk);
        undo.reset(document.History().createUndoAction(nullptr));
    }

    game_process::State game() const {
        if (run == 0) return {game_process::State::Seen::NotRunning, {}};
        return {game_process::State::Seen::Running, std::to_string(run) + "@100"};
    }

    // The document holds `content` afresh: its values, no undo steps.
    void took(const Bytes& content) {
        loaded = true;
        snapshot = content;
        values = pilot_edit::asLoaded(pilot_io::parse(content));
        steps.clear();
    }

    // A save into the file as it is (`basis`) that wrote `after`: only the attributes that the
    // values change from the snapshot are changed, and they read as the values have them.
    void requirePlanned(const Bytes& basis, const Bytes& after) const {
        RC_ASSERT(isPilot(after));
        const pilot_edit::Edit was = pilot_edit::asLoaded(pilot_io::parse(snapshot));
        const bool missions =
            values.currentMission != was.currentMission || values.keepSkips != was.keepSkips;
        Bytes expected = basis;
        if (values.name != was.name) {
            for (std::size_t i = 0; i < NameLength; ++i) {
                expected[NameOffset + i] =
                    i < values.name.size() ? static_cast<std::uint8_t>(values.name[i]) : 0;
            }
        }
        if (values.rank != was.rank) expected[RankOffset] = static_cast<std::uint8_t>(values.rank);
        if (values.rating != was.rating) {
            expected[RatingOffset] = static_cast<std::uint8_t>(values.rating);
        }
        if (values.medal != was.medal) {
            expected[MedalOffset] = static_cast<std::uint8_t>(values.medal);
        }
        // The statuses follow the current mission and the skips; every other byte is as it was.
        if (missions) {
            for (int n = 1; n <= MissionSlots; ++n) {
                expected[missionStatusOffset(n)] = after[missionStatusOffset(n)];
            }
            const pilot_io::Pilot now = pilot_io::parse(after);
            const int current = values.currentMission != was.currentMission
                                    ? values.currentMission
                                    : pilot_io::parse(basis).currentMission;
            RC_ASSERT(now.currentMission == current);
            // A reset of the skips leaves none; else the file's, the game's among them, stay.
            if (values.keepSkips != was.keepSkips) RC_ASSERT(now.skippedMissions.empty());
        }
        requireSame(after, expected, "the file after the save");
    }

    // What must be so after every step.
    void check() const {
        requireSame(fixture::readFile(path), disk, "the file");
        RC_ASSERT(document.PilotLoaded() == loaded);
        if (loaded) {
            requireSame(document.PilotSnapshot(), snapshot, "the document's snapshot");
            RC_ASSERT(document.values() == values);
        }
        // The newest copies, newest first, are the file as it was before each write.
        std::vector<backups::Backup> own;
        for (const backups::Backup& b : document.Backups().list(path)) {
            if (b.origin == backups::Origin::Own) own.push_back(b);
        }
        const std::size_t kept = std::min(copies.size(), backups::Kept);
        RC_ASSERT(own.size() >= kept);
        for (std::size_t i = 0; i < kept; ++i) {
            requireSame(fixture::readFile(own[i].path), copies[copies.size() - 1 - i],
                        "backup " + std::to_string(i) + " (newest first)");
        }
    }

    // The save as the flows make it, into a file expected to hold `expected` (a copy: the
    // document's own changes with the save); `writeMeanwhile` is another program's write while
    // the save flushes the file.
    void save(pilot_session::Expected expected, bool writeMeanwhile) {
        const Bytes basis = disk;
        // What the save had written when the other program read the file, and what it wrote.
        std::optional<Bytes> written, other;
        if (writeMeanwhile) {
            faults.beforeNextFlush = [this, &written, &other] {
                written = fixture::readFile(path);
                other = written;
                ++(*other)[RatingOffset];
                fixture::writeFile(path, *other);
            };
        }
        std::optional<pilot_session::SaveResult> result;
        bool failed = false;
        try {
            result = document.save(expected);
        } catch (const pilot_session::SaveError& e) {
            // Only a write that came between the save's writes and its check of them.
            RC_ASSERT(other.has_value());
            RC_ASSERT(e.stage() == pilot_session::SaveError::Stage::Overwritten);
            failed = true;
        }
        faults.beforeNextFlush = nullptr;
        const Bytes after = fixture::readFile(path);
        // A write meanwhile is always told.
        RC_ASSERT(!other.has_value() || failed);
        if (!isPilot(basis)) {
            RC_ASSERT(result && result->outcome == Outcome::NotAPilotFile);
            requireSame(after, basis, "the file after a refused save");
        } else if (basis != expected.content) {
            RC_ASSERT(result && result->outcome == Outcome::ChangedOnDisk);
            requireSame(after, basis, "the file after a refused save");
            tookBack(document.takeBackSavesUndoneBy(disk));
        } else if (failed) {
            // The save's bytes were written and backed up first; the other program's write is
            // what the file holds, and the document still takes the file to be as it was.
            copies.push_back(basis);
            requirePlanned(basis, *written);
            requireSame(after, *other, "the file after the other program's write");
            disk = after;
        } else {
            RC_ASSERT(result.has_value());
            requirePlanned(basis, after);
            const bool wrote = after != basis;
            RC_ASSERT(result->outcome == (wrote ? Outcome::Saved : Outcome::NothingToSave));
            if (wrote) {
                copies.push_back(basis);
                rememberSave(basis, after);
            }
            disk = after;
            took(after);
        }
    }

    void rememberSave(const Bytes& before, const Bytes& saved) {
        if (run == 0) {
            gameSaves.reset();
            return;
        }
        if (!gameSaves || gameSaves->run != run) gameSaves = GameSaves{run, before, {}};
        gameSaves->saved = saved;
    }

    // The file changed since the document last held it, and the document looked at it as the
    // game's write (`claimed` that it was): when it takes back saves made while a run of the game
    // ran that is not running now, the document says so and holds the file with those saves'
    // changes as unsaved ones.
    void tookBack(bool claimed) {
        const std::optional<GameSaves> saves = std::exchange(gameSaves, std::nullopt);
        std::vector<Field> undone;
        if (saves && isPilot(disk) && (run == 0 || run == saves->run)) {
            const Seen before = seen(saves->before), saved = seen(saves->saved), now = seen(disk);
            // An attribute that the saves changed and that the file holds again as before them.
            auto back = [&](bool takenBack, Field field) {
                if (takenBack) undone.push_back(field);
            };
            back(saved.name != before.name && now.name == before.name, Field::Name);
            back(saved.rank != before.rank && now.rank == before.rank, Field::Rank);
            back(saved.rating != before.rating && now.rating == before.rating, Field::Rating);
            back(saved.medal != before.medal && now.medal == before.medal, Field::Medal);
            back((saved.currentMission != before.currentMission &&
                  now.currentMission == before.currentMission) ||
                     (saved.skips != before.skips && now.skips == before.skips),
                 Field::Mission);
        }
        RC_ASSERT(claimed == !undone.empty());
        if (!claimed) return;
        // What those saves changed and the player's changes since are unsaved ones; every other
        // value is the file's.
        const pilot_edit::Edit was = pilot_edit::asLoaded(pilot_io::parse(snapshot));
        const pilot_edit::Edit now = pilot_edit::asLoaded(pilot_io::parse(disk));
        const pilot_edit::Edit shown = document.values();
        for (Field field : {Field::Name, Field::Rank, Field::Rating, Field::Medal}) {
            const bool kept = std::find(undone.begin(), undone.end(), field) != undone.end() ||
                              withField(was, values, field) != was;
            RC_ASSERT(withField(shown, kept ? values : now, field) == shown);
        }
        const bool missionsKept =
            std::find(undone.begin(), undone.end(), Field::Mission) != undone.end() ||
            values.currentMission != was.currentMission || values.keepSkips != was.keepSkips;
        RC_ASSERT(shown.keepSkips == (missionsKept ? values : now).keepSkips);
        took(disk);
        values = shown;
    }

    // File > Load of the pilot, or its read after a restore: held afresh, so what the game writes
    // over the saves before is the file's news now. A file that is no pilot leaves none loaded.
    void loadAfresh() {
        document.close();
        loaded = false;
        gameSaves.reset();
        try {
            document.load(path);
        } catch (const pilot_io::NotAPilotFile&) {
            RC_ASSERT(!isPilot(disk));
            document.close();
            return;
        }
        RC_ASSERT(isPilot(disk));
        took(disk);
    }

    // File > Reload: the edits dropped and the same pilot read again. The saves made while the
    // game runs stay known while the file holds them; a file written over since is looked at as
    // the game's write. A file that is no pilot leaves none loaded.
    void reload() {
        bool read = false;
        try {
            read = document.reload();
        } catch (const pilot_io::NotAPilotFile&) {
            RC_ASSERT(!isPilot(disk));
            // As the flows close the pilot.
            document.close();
            loaded = false;
            gameSaves.reset();
            return;
        }
        RC_ASSERT(isPilot(disk));
        if (gameSaves && disk != snapshot) {
            values = pilot_edit::asLoaded(pilot_io::parse(snapshot));
            tookBack(!read);
            if (!read) return;
        }
        RC_ASSERT(read);
        took(disk);
    }

    fixture::TempDir dir;
    // The document's watch reports through these, which show nothing.
    FakeDialogs dialogs;
    fixture::Faults faults;
    std::string path;
    PilotDocument document;
    std::unique_ptr<QAction> undo;

    Bytes disk;
    bool loaded = false;
    Bytes snapshot;
    pilot_edit::Edit values;
    // Each undo step: its field and the values before it.
    std::vector<std::pair<Field, pilot_edit::Edit>> steps;
    std::vector<Bytes> copies;
    // The game's run (0: none), the pilot it holds in its memory, and the saves made while one
    // of its runs ran: the file before the first of them and after the last.
    int run = 0;
    int runs = 0;
    Bytes memory;
    struct GameSaves {
        int run;
        Bytes before, saved;
    };
    std::optional<GameSaves> gameSaves;
};

struct Model {};
using Step = rc::state::Command<Model, Story>;

// The player changes one box, as the window asks the document to.
struct EditField : Step {
    Field field = *rc::gen::elementOf(AllFields);
    pilot_edit::Edit value = [] {
        pilot_edit::Edit e;
        e.name =
            *rc::gen::container<std::string>(*rc::gen::inRange<std::size_t>(1, NameLength + 1),
                                             rc::gen::elementOf(std::string("KeyanFarlndrAZ09")));
        e.rank = *rc::gen::inRange<int>(0, static_cast<int>(RankTitles.size()));
        e.rating = *rc::gen::inRange<int>(0, static_cast<int>(RatingTitles.size()));
        e.medal = *rc::gen::inRange<int>(0, static_cast<int>(MedalTitles.size()));
        e.currentMission = *rc::gen::inRange<int>(1, MissionSlots + 1);
        // The skips list offers only the reset.
        e.keepSkips = false;
        return e;
    }();

    void run(const Model&, Story& s) const override {
        if (!s.loaded) return;
        const pilot_edit::Edit next = withField(s.values, value, field);
        s.document.edit(field, next);
        if (next != s.values) {
            if (!s.steps.empty() && s.steps.back().first == field) {
                // One step for changes of one field one after another; none once changed back.
                if (withField(s.steps.back().second, next, field) == s.steps.back().second) {
                    s.steps.pop_back();
                }
            } else {
                s.steps.emplace_back(field, s.values);
            }
            s.values = next;
        }
        s.check();
    }
    void show(std::ostream& os) const override {
        os << "edit " << fieldName(field) << " to ";
        switch (field) {
            case Field::Name:
                os << '"' << value.name << '"';
                break;
            case Field::Rank:
                os << value.rank;
                break;
            case Field::Rating:
                os << value.rating;
                break;
            case Field::Medal:
                os << value.medal;
                break;
            case Field::Mission:
                os << value.currentMission;
                break;
            case Field::Skips:
                os << "reset";
                break;
        }
    }
};

struct Undo : Step {
    void run(const Model&, Story& s) const override {
        s.undo->trigger();
        if (!s.steps.empty()) {
            s.values = withField(s.values, s.steps.back().second, s.steps.back().first);
            s.steps.pop_back();
        }
        s.check();
    }
    void show(std::ostream& os) const override { os << "undo"; }
};

// File > Save: into the file as the document knows it.
struct Save : Step {
    bool writeMeanwhile = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});

    void run(const Model&, Story& s) const override {
        if (!s.loaded) return;
        s.save(s.document.PilotOnDisk(), writeMeanwhile);
        s.check();
    }
    void show(std::ostream& os) const override {
        os << (writeMeanwhile ? "save, another program writing meanwhile" : "save");
    }
};

// Save Anyway: into the file as it is now, as the question showed it.
struct SaveAnyway : Step {
    void run(const Model&, Story& s) const override {
        if (!s.loaded || !isPilot(s.disk)) return;
        s.save({s.disk, {}}, false);
        s.check();
    }
    void show(std::ostream& os) const override { os << "save anyway"; }
};

struct Load : Step {
    void run(const Model&, Story& s) const override {
        s.loadAfresh();
        s.check();
    }
    void show(std::ostream& os) const override { os << "load"; }
};

struct Reload : Step {
    void run(const Model&, Story& s) const override {
        if (!s.loaded) return;
        s.reload();
        s.check();
    }
    void show(std::ostream& os) const override { os << "reload"; }
};

// File > Restore Backup: one of the pilot's copies over the file, which is read again.
struct Restore : Step {
    std::size_t pick = *rc::gen::inRange<std::size_t>(0, backups::Kept);

    void run(const Model&, Story& s) const override {
        if (s.copies.empty()) return;
        const std::size_t choice = pick % std::min(s.copies.size(), backups::Kept);
        const Bytes chosen = s.copies[s.copies.size() - 1 - choice];
        std::vector<backups::Backup> own;
        for (const backups::Backup& b : s.document.Backups().list(s.path)) {
            if (b.origin == backups::Origin::Own) own.push_back(b);
        }
        if (!s.loaded) s.document.bind(s.path);
        const pilot_session::RestoreResult restored = s.document.restore(own.at(choice).path);
        RC_ASSERT(restored.backup.empty() == (s.disk == chosen));
        if (s.disk != chosen) s.copies.push_back(s.disk);
        s.disk = chosen;
        // The file is the copy the player chose: the game's write over it takes back no save.
        s.loadAfresh();
        s.check();
    }
    void show(std::ostream& os) const override { os << "restore backup " << pick; }
};

// The game starts, and reads the pilot into its memory.
struct GameStarts : Step {
    void run(const Model&, Story& s) const override {
        if (s.run != 0 || !isPilot(s.disk)) return;
        s.run = ++s.runs;
        s.memory = s.disk;
        s.check();
    }
    void show(std::ostream& os) const override { os << "the game starts"; }
};

// The game exits, and writes the pilot from its memory, with the missions it flew.
struct GameExits : Step {
    int flown = *rc::gen::inRange(0, 4);

    void run(const Model&, Story& s) const override {
        if (s.run == 0) return;
        Bytes written = s.memory;
        const int current = pilot_io::parse(written).currentMission;
        for (int n = current; n < std::min(current + flown, MissionSlots); ++n) {
            written[missionStatusOffset(n)] = msCompleted;
        }
        s.run = 0;
        fixture::writeFile(s.path, written);
        s.disk = written;
        s.check();
    }
    void show(std::ostream& os) const override { os << "the game exits, having flown " << flown; }
};

// Another program writes the file: another pilot, with any statuses of its first missions
// (holes among them), or a part of one.
struct OtherWrites : Step {
    bool part = *rc::gen::arbitrary<bool>();
    std::size_t size = *rc::gen::inRange<std::size_t>(0, PilotFileSize);
    std::uint32_t seed = *rc::gen::inRange<std::uint32_t>(2, 1000);
    std::vector<std::uint8_t> missions =
        *rc::gen::container<std::vector<std::uint8_t>>(rc::gen::inRange<std::uint8_t>(0, 3));

    void run(const Model&, Story& s) const override {
        Bytes written = fixture::keyan({.seed = seed, .missions = missions});
        fixture::setName(written, "Other");
        if (part) written.resize(size);
        fixture::writeFile(s.path, written);
        s.disk = written;
        s.check();
    }
    void show(std::ostream& os) const override {
        os << "another program writes ";
        if (part) {
            os << size << " bytes of ";
        }
        os << "pilot " << seed << " with the statuses";
        for (int status : missions) os << ' ' << status;
    }
};

// A fixed number of cases in the suite, a few seconds; RC_PARAMS (max_success=, seed=) for a
// longer look or a replay.
rc::detail::TestParams parameters() {
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    if (std::getenv("RC_PARAMS") == nullptr) {
        params.maxSuccess = 30;
        params.maxSize = 40;
    }
    return params;
}

}  // namespace

TEST(SaveProperty, TheFileTheBackupsAndEachOutcomeFollowTheModel) {
    rc::detail::TestMetadata metadata;
    metadata.id = "SaveProperty/TheFileTheBackupsAndEachOutcomeFollowTheModel";
    const rc::detail::TestResult result = rc::detail::checkTestable(
        [] {
            Story story;
            rc::state::check(
                Model{}, story,
                rc::state::gen::execOneOfWithArgs<EditField, EditField, Undo, Save, Save,
                                                  SaveAnyway, Load, Reload, Reload, Restore,
                                                  GameStarts, GameExits, OtherWrites>());
        },
        metadata, parameters());
    std::ostringstream said;
    rc::detail::printResultMessage(result, said);
    EXPECT_TRUE(result.is<rc::detail::SuccessResult>()) << said.str();
}
