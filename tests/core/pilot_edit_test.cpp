#include "pilot_edit.h"

#include <gtest/gtest.h>

#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
using pilot_edit::Attribute;

namespace {

// A noisy pilot with missions 2 and 4 skipped, mission 5 current, and values the tables lack.
Bytes noisy(std::uint32_t seed) {
    Bytes pilot = fixture::noisePilot(seed);
    fixture::setName(pilot, "Keyan");
    pilot[6] = 'x';  // after the name's zero
    pilot[RankOffset] = 9;
    pilot[RatingOffset] = 40;
    pilot[MedalOffset] = 7;
    std::vector<std::uint8_t> statuses = {1, 2, 1, 2, 0, 3, 1, 1};
    statuses.resize(MissionSlots, 1);
    fixture::setMissions(pilot, statuses);
    return pilot;
}

Bytes saved(const Bytes& before, const pilot_edit::Edit& edit) {
    Bytes after = before;
    pilot_io::apply(after, pilot_edit::plan(pilot_io::parse(before), edit));
    return after;
}

}  // namespace

TEST(PlanWrites, NothingChangedWritesNothing) {
    for (std::uint32_t seed : {1u, 2u}) {
        const pilot_io::Pilot p = pilot_io::parse(noisy(seed));
        EXPECT_TRUE(pilot_edit::changed(p, pilot_edit::asLoaded(p)).empty());
        EXPECT_TRUE(pilot_edit::plan(p, pilot_edit::asLoaded(p)).empty());
    }
    // Even a pilot with no name, whose name could not be written.
    const pilot_io::Pilot blank = pilot_io::parse(fixture::zeroPilot());
    EXPECT_TRUE(pilot_edit::plan(blank, pilot_edit::asLoaded(blank)).empty());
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
        {"current mission", [](pilot_edit::Edit& e) { e.currentMission = 9; }, missions},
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

TEST(PlanWrites, MissionStatusesFollowTheCurrentMissionAndTheSkips) {
    struct Case {
        int current;
        bool keepSkips;
        std::vector<std::uint8_t> first;  // statuses of the first missions; the rest must be 0
        int ones;                         // or: this many leading missions completed
    };
    const Case cases[] = {
        {6, true, {1, 2, 1, 2, 1, 0}, 0},
        {5, false, {1, 1, 1, 1, 0}, 0},
        {1, true, {0}, 0},
        {3, true, {1, 2, 0, 0}, 0},  // moving back drops the later skip
        {73, false, {}, 72},
    };
    for (const Case& c : cases) {
        const Bytes before = noisy(4);  // skips at 2 and 4, current 5
        pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(before));
        edit.currentMission = c.current;
        edit.keepSkips = c.keepSkips;
        std::vector<std::uint8_t> expected(73, 0);
        std::copy(c.first.begin(), c.first.end(), expected.begin());
        std::fill(expected.begin(), expected.begin() + c.ones, 1);
        EXPECT_EQ(fixture::statuses(saved(before, edit)), expected) << "current " << c.current;
    }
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
        EXPECT_THROW(pilot_edit::plan(loaded, edit), std::invalid_argument) << c.what;
    }
}
