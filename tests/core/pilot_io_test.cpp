#include "pilot_io.h"

#include <gtest/gtest.h>

#include "memory_file.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using fixture::MemoryFile;
using namespace pilot_layout;

namespace {

pilot_io::Pilot read(const Bytes& bytes) { return pilot_io::parse(bytes); }

}  // namespace

TEST(ReadPilot, AnAllZeroFile) {
    auto p = read(fixture::zeroPilot());
    EXPECT_EQ(p.name, "");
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
    EXPECT_EQ(read(pilot).name, "Kyr");

    fixture::setName(pilot, "AbcdefghijkL");
    pilot[12] = 'Z';
    EXPECT_EQ(read(pilot).name, "AbcdefghijkL");
}

TEST(ReadPilot, StoredValuesAreKeptWhateverTheirTablesHold) {
    Bytes pilot = fixture::zeroPilot();
    pilot[RankOffset] = 9;
    pilot[RatingOffset] = 255;
    pilot[MedalOffset] = 7;
    auto p = read(pilot);
    EXPECT_EQ(p.rank, 9);
    EXPECT_EQ(p.rating, 255);
    EXPECT_EQ(p.medal, 7);
}

TEST(ReadPilot, OnlyAPilotFilesSizeIsAccepted) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{PilotFileSize - 1},
                             std::size_t{PilotFileSize + 1}}) {
        EXPECT_THROW(read(Bytes(size, 0)), pilot_io::NotAPilotFile) << size;
        MemoryFile file(Bytes(size, 0));
        EXPECT_THROW(pilot_io::readPilotFile(file), pilot_io::NotAPilotFile) << size;
    }
    MemoryFile file(fixture::noisePilot(3));
    EXPECT_EQ(pilot_io::readPilotFile(file), fixture::noisePilot(3));
}

// A look at a file answers "no pilot" only where there is none; a file that is there but cannot be
// read says why.
TEST(ReadPilot, AFileLookedAtIsNoPilotOnlyWhenThereIsNone) {
    fixture::TempDir dir;
    const std::string pilot = fixture::utf8(dir.write("KEYAN.plt", fixture::noisePilot(3)));
    EXPECT_EQ(pilot_io::readPilotFileIfAny(pilot), fixture::noisePilot(3));
    EXPECT_EQ(pilot_io::readPilotFileIfAny(fixture::utf8(dir.file("gone.plt"))), std::nullopt);
    EXPECT_EQ(pilot_io::readPilotFileIfAny(fixture::utf8(dir.file("gone") / "KEYAN.plt")),
              std::nullopt);
    EXPECT_EQ(pilot_io::readPilotFileIfAny(fixture::utf8(dir.write("short.plt", Bytes(10, 0)))),
              std::nullopt);
    EXPECT_EQ(pilot_io::readPilotFileIfAny(fixture::utf8(dir.path())), std::nullopt);

    const os_file::Opener unreadable =
        [](const std::string& path) -> std::unique_ptr<os_file::File> {
        throw os_file::FileError(path, "Permission denied");
    };
    try {
        pilot_io::readPilotFileIfAny(pilot, unreadable);
        ADD_FAILURE() << "no failure";
    } catch (const os_file::FileError& e) {
        EXPECT_STREQ(e.what(), "Permission denied");
        EXPECT_EQ(e.path(), pilot);
    }
}

TEST(ReadPilot, TheCurrentMissionFollowsTheLastMissionPassed) {
    struct Case {
        std::vector<std::uint8_t> statuses;
        int current;
        std::vector<int> skipped;
    };
    std::vector<std::uint8_t> all72Done(72, 1);
    all72Done[71] = 2;
    std::vector<std::uint8_t> all73Skipped(73, 2);
    std::vector<std::uint8_t> only73(73, 0);
    only73[72] = 1;
    const Case cases[] = {
        {{1, 2, 1, 2, 0}, 5, {2, 4}},
        {{3, 1, 1}, 4, {}},                           // an unknown status counts as not completed
        {{1, 1, 0, 1, 2}, 6, {5}},                    // a hole before later missions passed
        {{0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1}, 12, {}},  // the game's campaign holes
        {{2, 0, 2, 1}, 5, {1, 3}},                    // skips on both sides of a hole
        {all72Done, 73, {72}},                        // mission 73's own status is never looked at
        {only73, 1, {}},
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
        EXPECT_EQ(p.currentMission, c.current) << ::testing::PrintToString(c.statuses);
        EXPECT_EQ(p.skippedMissions, c.skipped) << ::testing::PrintToString(c.statuses);
    }
    EXPECT_EQ(read(fixture::campaignPilot()).currentMission, 31);
    EXPECT_EQ(read(fixture::addedCampaignPilot()).currentMission, 59);
}

TEST(WritePilot, EachByteGoesWhereItsWriteSays) {
    MemoryFile file(fixture::noisePilot(2));
    Bytes expected = file.bytes;
    const std::vector<pilot_io::ByteWrite> writes = {
        {0, 'Q'}, {RankOffset, 3}, {PilotFileSize - 1, 9}};
    pilot_io::write(file, writes);
    pilot_io::apply(expected, writes);
    EXPECT_EQ(file.bytes, expected);
    EXPECT_EQ(file.writes, 3);
    EXPECT_EQ(fixture::differences(fixture::noisePilot(2), file.bytes).size(), 3u);
}
