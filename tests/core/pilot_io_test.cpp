#include "pilot_io.h"

#include <gtest/gtest.h>

#include <set>

#include "memory_file.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using fixture::MemoryFile;
using namespace pilot_layout;

namespace {

pilot_io::PilotRead read(Bytes bytes) {
    MemoryFile file(std::move(bytes));
    return pilot_io::readPilot(file);
}

}  // namespace

TEST(ReadPilot, AnAllZeroFile) {
    auto p = read(fixture::zeroPilot());
    EXPECT_EQ(p.name, std::string(1, '\0'));
    EXPECT_EQ(pilot_io::displayedName(p.name), "");
    EXPECT_EQ(p.rank, 0);
    EXPECT_EQ(p.rating, 0);
    EXPECT_EQ(p.medal, 0);
    EXPECT_EQ(p.currentMission, 1);
    EXPECT_TRUE(p.skippedMissions.empty());
}

TEST(ReadPilot, NameStopsAtItsZeroOrAfterTwelveBytes) {
    Bytes pilot = fixture::zeroPilot();
    fixture::setName(pilot, "Kyr");
    pilot[4] = 'x';  // after the zero: not part of the name
    EXPECT_EQ(read(pilot).name, std::string("Kyr\0", 4));

    fixture::setName(pilot, "AbcdefghijkL");
    pilot[12] = 'Z';
    auto full = read(pilot);
    EXPECT_EQ(full.name, "AbcdefghijkL");
    EXPECT_EQ(pilot_io::displayedName(full.name), "AbcdefghijkL");
}

TEST(ReadPilot, ValuesOutsideTheirListReadAsTheFirstEntry) {
    struct Case {
        std::uint64_t offset;
        std::uint8_t stored;
        int shown;
    };
    const Case cases[] = {
        {RankOffset, 8, 8},     {RankOffset, 9, 0},     {RankOffset, 255, 0},
        {RatingOffset, 24, 24}, {RatingOffset, 25, 25}, {RatingOffset, 31, 31},
        {RatingOffset, 32, 0},  {MedalOffset, 6, 6},    {MedalOffset, 7, 0},
    };
    for (const Case& c : cases) {
        Bytes pilot = fixture::zeroPilot();
        pilot[c.offset] = c.stored;
        auto p = read(pilot);
        int shown = c.offset == RankOffset ? p.rank : c.offset == RatingOffset ? p.rating : p.medal;
        EXPECT_EQ(shown, c.shown) << "offset " << c.offset << " value " << int(c.stored);
    }
}

TEST(ReadPilot, MissionScan) {
    struct Case {
        std::vector<std::uint8_t> statuses;
        int current;
        std::vector<int> skipped;
    };
    std::vector<std::uint8_t> all72Done(72, 1);
    all72Done[71] = 2;
    std::vector<std::uint8_t> all73Skipped(73, 2);
    const Case cases[] = {
        {{1, 2, 1, 2, 0}, 5, {2, 4}},
        {{3, 1, 1}, 1, {}},        // unknown status counts as not completed
        {{1, 1, 0, 1, 2}, 3, {}},  // nothing after the first open mission counts
        {all72Done, 73, {72}},     // mission 73's own status is never looked at
        {all73Skipped, 73,
         [] {
             std::vector<int> v;
             for (int n = 1; n <= 72; ++n) v.push_back(n);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        Bytes pilot = fixture::zeroPilot();
        fixture::setMissions(pilot, c.statuses);
        auto p = read(pilot);
        EXPECT_EQ(p.currentMission, c.current);
        EXPECT_EQ(p.skippedMissions, c.skipped);
    }
}

TEST(WritePilot, WritesOnlyTheListedBytes) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const Bytes before = fixture::noisePilot(seed);
        MemoryFile file(before);
        pilot_io::PilotWrite w;
        w.name = "Ace";
        w.rank = 8;
        w.rating = 31;
        w.medal = 6;
        w.currentMission = 5;
        w.keepSkips = true;
        w.skippedMissions = {2, 4};
        pilot_io::writePilot(file, w);

        for (std::size_t at : fixture::differences(before, file.bytes)) {
            EXPECT_TRUE(fixture::writableOffsets().count(at)) << "byte " << at << " changed";
        }
        EXPECT_EQ(Bytes(file.bytes.begin(), file.bytes.begin() + 12),
                  (Bytes{'A', 'c', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(file.bytes[RankOffset], 8);
        EXPECT_EQ(file.bytes[RatingOffset], 31);
        EXPECT_EQ(file.bytes[MedalOffset], 6);
        std::vector<std::uint8_t> expected(73, 0);
        expected[0] = 1, expected[1] = 2, expected[2] = 1, expected[3] = 2;
        EXPECT_EQ(fixture::statuses(file.bytes), expected);
    }
}

TEST(WritePilot, NameField) {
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
        MemoryFile file(fixture::noisePilot(9));
        const std::uint8_t after = file.bytes[12];
        pilot_io::PilotWrite w;
        w.name = c.name;
        pilot_io::writePilot(file, w);
        EXPECT_EQ(Bytes(file.bytes.begin(), file.bytes.begin() + 12), c.field) << c.name;
        EXPECT_EQ(file.bytes[12], after);
    }
}

TEST(WritePilot, MissionStatuses) {
    struct Case {
        int current;
        bool keepSkips;
        std::vector<int> skipped;
        std::vector<std::uint8_t> first;  // statuses of the first missions; the rest must be 0
        int ones;                         // or: this many leading missions completed
    };
    const Case cases[] = {
        {5, true, {2, 4}, {1, 2, 1, 2, 0}, 0},
        {5, false, {2, 4}, {1, 1, 1, 1, 0}, 0},
        {1, true, {2, 4}, {0}, 0},
        {3, true, {2, 4}, {1, 2, 0, 0}, 0},  // moving back drops the later skip
        {73, false, {}, {}, 72},
    };
    for (const Case& c : cases) {
        MemoryFile file(fixture::noisePilot(4));
        pilot_io::PilotWrite w;
        w.name = "P";
        w.currentMission = c.current;
        w.keepSkips = c.keepSkips;
        w.skippedMissions = c.skipped;
        pilot_io::writePilot(file, w);
        std::vector<std::uint8_t> expected(73, 0);
        std::copy(c.first.begin(), c.first.end(), expected.begin());
        std::fill(expected.begin(), expected.begin() + c.ones, 1);
        EXPECT_EQ(fixture::statuses(file.bytes), expected) << "current " << c.current;
    }
}

TEST(WritePilot, RefusesValuesWithNoPlaceInTheFileBeforeWritingAnything) {
    pilot_io::PilotWrite valid;
    valid.name = "P";
    struct Case {
        const char* what;
        void (*spoil)(pilot_io::PilotWrite&);
    };
    const Case cases[] = {
        {"empty name", [](pilot_io::PilotWrite& w) { w.name.clear(); }},
        {"13-byte name", [](pilot_io::PilotWrite& w) { w.name = "ABCDEFGHIJKLM"; }},
        {"no rank", [](pilot_io::PilotWrite& w) { w.rank = -1; }},
        {"rank 9", [](pilot_io::PilotWrite& w) { w.rank = 9; }},
        {"no rating", [](pilot_io::PilotWrite& w) { w.rating = -1; }},
        {"rating 32", [](pilot_io::PilotWrite& w) { w.rating = 32; }},
        {"medal 7", [](pilot_io::PilotWrite& w) { w.medal = 7; }},
        {"no mission", [](pilot_io::PilotWrite& w) { w.currentMission = 0; }},
        {"mission 74", [](pilot_io::PilotWrite& w) { w.currentMission = 74; }},
    };
    for (const Case& c : cases) {
        pilot_io::PilotWrite w = valid;
        c.spoil(w);
        MemoryFile file(fixture::zeroPilot());
        EXPECT_THROW(pilot_io::writePilot(file, w), std::invalid_argument) << c.what;
        EXPECT_EQ(file.writes, 0) << c.what;
    }
}
