#include "pilot_edit.h"

#include <gtest/gtest.h>

#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
using pilot_edit::Attribute;

namespace {

// A noisy pilot with missions 2 and 4 skipped, a hole at 5, an unknown status at 6, mission 9
// current, and values the tables lack.
Bytes noisy(std::uint32_t seed) {
    Bytes pilot = fixture::noisePilot(seed);
    fixture::setName(pilot, "Keyan");
    pilot[6] = 'x';  // after the name's zero
    pilot[RankOffset] = 9;
    pilot[RatingOffset] = 40;
    pilot[MedalOffset] = 7;
    std::vector<std::uint8_t> statuses = {1, 2, 1, 2, 0, 3, 1, 1};
    statuses.resize(MissionSlots, 0);
    fixture::setMissions(pilot, statuses);
    return pilot;
}

Bytes saved(const Bytes& before, const pilot_edit::Edit& edit) {
    Bytes after = before;
    pilot_io::apply(after, pilot_edit::plan(pilot_io::parse(before), edit, before));
    return after;
}

}  // namespace

TEST(PlanWrites, NothingChangedWritesNothing) {
    for (std::uint32_t seed : {1u, 2u}) {
        const pilot_io::Pilot p = pilot_io::parse(noisy(seed));
        EXPECT_TRUE(pilot_edit::changed(p, pilot_edit::asLoaded(p)).empty());
        EXPECT_TRUE(pilot_edit::plan(p, pilot_edit::asLoaded(p), noisy(seed)).empty());
    }
    // Even a pilot with no name, whose name could not be written.
    const pilot_io::Pilot blank = pilot_io::parse(fixture::zeroPilot());
    EXPECT_TRUE(pilot_edit::plan(blank, pilot_edit::asLoaded(blank), fixture::zeroPilot()).empty());
}

TEST(PlanWrites, EachAttributeWritesOnlyItsOwnBytes) {
    struct Case {
        const char* what;
        void (*edit)(pilot_edit::Edit&);
        std::vector<std::size_t> offsets;  // the bytes that may differ afterwards
    };
    std::vector<std::size_t> name, missions;
    for (std::size_t i = 0; i < NameLength; ++i) name.push_back(i);
    for (int n = 1; n <= MissionSlots; ++n) missions.push_back(missionStatusOffset(n));
    const Case cases[] = {
        {"name", [](pilot_edit::Edit& e) { e.name = "Ace"; }, name},
        {"rank", [](pilot_edit::Edit& e) { e.rank = 8; }, {RankOffset}},
        {"rating", [](pilot_edit::Edit& e) { e.rating = 31; }, {RatingOffset}},
        {"medal", [](pilot_edit::Edit& e) { e.medal = 0; }, {MedalOffset}},
        {"current mission", [](pilot_edit::Edit& e) { e.currentMission = 12; }, missions},
        {"skips reset", [](pilot_edit::Edit& e) { e.keepSkips = false; }, missions},
    };
    for (const Case& c : cases) {
        const Bytes before = noisy(5);
        pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(before));
        c.edit(edit);
        const Bytes after = saved(before, edit);
        for (std::size_t at : fixture::differences(before, after)) {
            EXPECT_NE(std::find(c.offsets.begin(), c.offsets.end(), at), c.offsets.end())
                << c.what << ": byte " << at;
        }
        EXPECT_EQ(pilot_edit::changed(pilot_io::parse(before), edit).size(), 1u) << c.what;
        EXPECT_EQ(pilot_edit::asLoaded(pilot_io::parse(after)).name, edit.name) << c.what;
    }
}

TEST(PlanWrites, UnknownStatusesAndOutOfTableValuesSurviveARename) {
    const Bytes before = noisy(7);
    pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(before));
    edit.name = "Wedge Antill";
    const Bytes after = saved(before, edit);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 12),
              (Bytes{'W', 'e', 'd', 'g', 'e', ' ', 'A', 'n', 't', 'i', 'l', 'l'}));
    EXPECT_EQ(fixture::statuses(after), fixture::statuses(before));
    EXPECT_EQ(after[RankOffset], 9);
    EXPECT_EQ(after[RatingOffset], 40);
    EXPECT_EQ(after[MedalOffset], 7);
}

TEST(PlanWrites, NameFieldIsPaddedWithZeros) {
    struct Case {
        std::string name;
        Bytes field;
    };
    const Case cases[] = {
        {"W", {'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Wedge Antill", {'W', 'e', 'd', 'g', 'e', ' ', 'A', 'n', 't', 'i', 'l', 'l'}},
        {"\x80\xFF", {0x80, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Bytes before = noisy(9);
        pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(before));
        edit.name = c.name;
        const Bytes after = saved(before, edit);
        EXPECT_EQ(Bytes(after.begin(), after.begin() + 12), c.field) << c.name;
        EXPECT_EQ(after[12], before[12]);
    }
}

// The statuses of missions 1, 2, ... as `first` gives them, then missions 9 to `completedTo`
// completed, the rest 0.
std::vector<std::uint8_t> statusList(std::vector<std::uint8_t> first, int completedTo = 0) {
    first.resize(MissionSlots, 0);
    for (int n = 9; n <= completedTo; ++n) first[n - 1] = msCompleted;
    return first;
}

TEST(PlanWrites, MissionStatusesChangeOnlyWhereTheMoveOrTheSkipsResetSays) {
    struct Case {
        int current;
        bool keepSkips;
        std::vector<std::uint8_t> statuses;
    };
    // Before: 1, 2, 1, 2, 0 (a hole), 3 (unknown), 1, 1; mission 9 current.
    const Case cases[] = {
        {9, false, statusList({1, 1, 1, 1, 0, 3, 1, 1})},      // the hole stays
        {12, true, statusList({1, 2, 1, 2, 0, 3, 1, 1}, 11)},  // passed over: completed
        {12, false, statusList({1, 1, 1, 1, 0, 3, 1, 1}, 11)},
        {3, true, statusList({1, 2})},  // back: not flown from the new current one on
        // Back onto a hole or an unknown status: the mission before the chosen one is passed.
        {6, true, statusList({1, 2, 1, 2, 1})},
        {7, true, statusList({1, 2, 1, 2, 0, 1})},
        {1, true, statusList({})},
        {73, false, statusList({1, 1, 1, 1, 0, 3, 1, 1}, 72)},
    };
    for (const Case& c : cases) {
        const Bytes before = noisy(4);
        pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(before));
        ASSERT_EQ(edit.currentMission, 9);
        edit.currentMission = c.current;
        edit.keepSkips = c.keepSkips;
        const Bytes after = saved(before, edit);
        EXPECT_EQ(fixture::statuses(after), c.statuses) << "current " << c.current;
        EXPECT_EQ(pilot_io::parse(after).currentMission, c.current);
    }
}

// Save Anyway, and a save run again after one that stopped part-way: the player's change goes
// into the file as it is, and only what it needs is written.
TEST(PlanWrites, WorkedOutAgainstTheFileAsItIsNow) {
    const Bytes loadedFile = noisy(4);  // mission 9 current, skips at 2 and 4
    const pilot_io::Pilot loaded = pilot_io::parse(loadedFile);
    Bytes now = loadedFile;  // the game then flew 9 to 14
    for (int n = 9; n <= 14; ++n) now[missionStatusOffset(n)] = msCompleted;
    struct Case {
        const char* what;
        void (*edit)(pilot_edit::Edit&);
        std::vector<std::uint8_t> statuses;
    };
    const Case cases[] = {
        {"a rename", [](pilot_edit::Edit& e) { e.name = "Ace"; }, fixture::statuses(now)},
        {"a skips reset", [](pilot_edit::Edit& e) { e.keepSkips = false; },
         statusList({1, 1, 1, 1, 0, 3, 1, 1}, 14)},
        {"back to 5", [](pilot_edit::Edit& e) { e.currentMission = 5; }, statusList({1, 2, 1, 2})},
        {"forward to 20", [](pilot_edit::Edit& e) { e.currentMission = 20; },
         statusList({1, 2, 1, 2, 0, 3, 1, 1}, 19)},
    };
    for (const Case& c : cases) {
        pilot_edit::Edit edit = pilot_edit::asLoaded(loaded);
        c.edit(edit);
        const Bytes after = pilot_edit::planned(loaded, edit, now);
        EXPECT_EQ(fixture::statuses(after), c.statuses) << c.what;
        // Each write changes a byte.
        for (const pilot_io::ByteWrite& w : pilot_edit::plan(loaded, edit, now)) {
            EXPECT_NE(now[w.offset], w.value) << c.what;
        }
    }
    // A move to where the file is already writes nothing.
    pilot_edit::Edit there = pilot_edit::asLoaded(loaded);
    there.currentMission = 15;
    EXPECT_TRUE(pilot_edit::plan(loaded, there, now).empty());
}

TEST(SaveUndone, TheAttributesTheFileHoldsAgainAsBeforeTheSave) {
    Bytes before = fixture::campaignPilot();  // Lieutenant, mission 31
    Bytes saved = before;
    saved[RankOffset] = 6;
    saved[missionStatusOffset(31)] = msCompleted;  // current 32
    fixture::setName(saved, "Renamed");
    const pilot_io::Pilot b = pilot_io::parse(before), s = pilot_io::parse(saved);

    // The game wrote its own copy again, with the name the player gave it in the game.
    Bytes now = before;
    fixture::setName(now, "Renamed");
    EXPECT_EQ(pilot_edit::undone(b, s, pilot_io::parse(now)),
              (std::vector<Attribute>{Attribute::Rank, Attribute::Missions}));
    EXPECT_TRUE(pilot_edit::undone(b, s, s).empty());

    // Taken onto the file as it is: the rank and missions as saved, the medal the game's.
    now[MedalOffset] = 6;
    const pilot_edit::Edit again = pilot_edit::rebased(
        pilot_edit::asLoaded(s), {Attribute::Rank, Attribute::Missions}, pilot_io::parse(now));
    EXPECT_EQ(again.rank, 6);
    EXPECT_EQ(again.currentMission, 32);
    EXPECT_EQ(again.medal, 6);
    EXPECT_EQ(again.name, "Renamed");
}

TEST(PlanWrites, RefusesChangedValuesWithNoPlaceInTheFile) {
    const pilot_io::Pilot loaded = pilot_io::parse(fixture::zeroPilot());
    struct Case {
        const char* what;
        void (*spoil)(pilot_edit::Edit&);
    };
    const Case cases[] = {
        {"13-byte name", [](pilot_edit::Edit& e) { e.name = "ABCDEFGHIJKLM"; }},
        {"name with a zero", [](pilot_edit::Edit& e) { e.name = std::string("A\0B", 3); }},
        {"only spaces", [](pilot_edit::Edit& e) { e.name = "   "; }},
        {"only no-break spaces", [](pilot_edit::Edit& e) { e.name = "\xA0\xA0"; }},
        {"no rank", [](pilot_edit::Edit& e) { e.rank = -1; }},
        {"rank 9", [](pilot_edit::Edit& e) { e.rank = 9; }},
        {"rating 32", [](pilot_edit::Edit& e) { e.rating = 32; }},
        {"medal 7", [](pilot_edit::Edit& e) { e.medal = 7; }},
        {"no mission", [](pilot_edit::Edit& e) { e.currentMission = 0; }},
        {"mission 74", [](pilot_edit::Edit& e) { e.currentMission = 74; }},
    };
    for (const Case& c : cases) {
        pilot_edit::Edit edit = pilot_edit::asLoaded(loaded);
        edit.name = "P";
        c.spoil(edit);
        EXPECT_THROW(pilot_edit::plan(loaded, edit, fixture::zeroPilot()), std::invalid_argument)
            << c.what;
    }
}
