#include "pilot_diff.h"

#include <gtest/gtest.h>

#include <functional>

#include "pilot_edit.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

namespace {

// A pilot with missions 1 to 40 done, 7 and 9 skipped.
Bytes veteran() {
    Bytes p = fixture::zeroPilot();
    fixture::setName(p, "Keyan");
    p[RankOffset] = 7;
    p[RatingOffset] = 13;
    p[MedalOffset] = 2;
    std::vector<std::uint8_t> statuses(40, msCompleted);
    statuses[6] = statuses[8] = msSkipped;
    statuses.resize(MissionSlots, msNotCompleted);
    fixture::setMissions(p, statuses);
    return p;
}

}  // namespace

TEST(PilotDiff, SaysWhatDiffersInOneWording) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"nothing", [](Bytes&) {}, {}},
        {"name", [](Bytes& p) { fixture::setName(p, "Wedge\\"); }, {"name: Keyan → Wedge\\\\"}},
        {"rank and rating",
         [](Bytes& p) {
             p[RankOffset] = 5;
             p[RatingOffset] = 16;
         },
         {"rank: Commander → Captain", "rating: Ace 3rd → Top Ace 4th"}},
        {"unknown values",
         [](Bytes& p) { p[MedalOffset] = 9; },
         {"medal: Kalidor Crescent: Bronze Cluster → Unknown (9)"}},
        {"missions back",
         [](Bytes& p) {
             for (int n = 5; n <= 40; ++n) p[missionStatusOffset(n)] = msNotCompleted;
         },
         {"current mission: 41 → 5", "skips used: 2 → 0", "missions 5–6: completed → not flown",
          "mission 7: skipped → not flown", "mission 8: completed → not flown",
          "mission 9: skipped → not flown", "missions 10–40: completed → not flown"}},
        {"missions forward, an odd status",
         [](Bytes& p) {
             for (int n = 41; n <= 43; ++n) p[missionStatusOffset(n)] = msCompleted;
             p[missionStatusOffset(60)] = 5;
         },
         {"current mission: 41 → 44", "missions 41–43: not flown → completed",
          "mission 60: not flown → unknown status"}},
        {"the game's unknown bytes",
         [](Bytes& p) {
             for (std::size_t i = 12600; i < 13804; ++i) p[i] ^= 0xFF;
             p[NameOffset + 11] ^= 1;  // after the name's zero: part of the name field
         },
         {"1 204 other bytes"}},
        {"the service record",
         [](Bytes& p) {
             fixture::set32(p, TotalScoreOffset, 70000);
             fixture::set32(p, missionRecordOffset(12) + RecordBestScore, 4100);
             fixture::set32(p, missionRecordOffset(12) + RecordBestTime, 197);
             fixture::set32(p, missionRecordOffset(12) + RecordBonus, 800);
             // The status field beyond the status byte holds nothing the record names.
             p[missionRecordOffset(3) + RecordStatus + 1] = 1;
         },
         {"total score: 0 → 70 000", "mission 12 best score: 0 → 4 100",
          "mission 12 best time: 0:00 → 3:17", "mission 12 bonus: 0 → 800", "1 other byte"}},
        {"kills and assists",
         [](Bytes& p) {
             fixture::set32(p, TourOfDutyKillsOffset + 4 * 5, 125);
             fixture::set32(p, SkillTablesOffset + 4 * 3, 125);
             fixture::set32(p, AzzameenAssistsOffset + 4 * 512, 2);
             fixture::set32(p, SkillTablesOffset + 5 * SkillTableSize, 1);
         },
         {"Tour of Duty kills: 0 → 125", "Tour of Duty kills of craft type 5: 0 → 125",
          "Tour of Duty kills of Ace enemies: 0 → 125", "Azzameen assists: 0 → 2",
          "Azzameen assists of craft type 512: 0 → 2",
          "Combat simulator assists of Novice enemies: 0 → 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes after = veteran();
        c.change(after);
        const pilot_diff::Difference d = pilot_diff::compare(veteran(), after);
        EXPECT_EQ(pilot_diff::lines(d), c.lines);
        EXPECT_EQ(d.empty(), c.lines.empty());
    }
    EXPECT_THROW(pilot_diff::compare(veteran(), Bytes(10)), pilot_io::NotAPilotFile);
}

// A flight's kills and assists, as code reads them: each place's gain, and the counts that moved.
TEST(PilotDiff, GivesEachPlacesKillsAndAssistsGained) {
    using pilot_record::Kind;
    using pilot_record::Place;
    const Bytes before = fixture::gamePilot(fixture::everyPlace());
    fixture::GamePilot flown = fixture::everyPlace();
    flown.simulator.kills.push_back({7, 4});
    // An assist counted for another craft type: the total stays.
    flown.tourOfDuty.assists = {{1, 29}, {5, 44}, {120, 10}, {121, 1}};
    const pilot_diff::Difference d = pilot_diff::compare(before, fixture::gamePilot(flown));

    const pilot_diff::TallyChange* kills = d.tally(Place::Simulator, Kind::Kills);
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->before, 50);
    EXPECT_EQ(kills->gained(), 4);
    EXPECT_EQ(kills->byCraft, (std::vector<pilot_diff::CountChange>{{7, 0, 4}}));
    // 50 spread over five skills as 10 each, 54 as 10, 11, 11, 11, 11.
    EXPECT_EQ(kills->bySkill, (std::vector<pilot_diff::CountChange>{
                                  {1, 10, 11}, {2, 10, 11}, {3, 10, 11}, {4, 10, 11}}));
    const pilot_diff::TallyChange* assists = d.tally(Place::TourOfDuty, Kind::Assists);
    ASSERT_NE(assists, nullptr);
    EXPECT_EQ(assists->gained(), 0);
    EXPECT_EQ(assists->byCraft, (std::vector<pilot_diff::CountChange>{{1, 30, 29}, {121, 0, 1}}));
    EXPECT_TRUE(assists->bySkill.empty());
    EXPECT_EQ(d.tally(Place::TourOfDuty, Kind::Kills), nullptr);
    EXPECT_EQ(d.tally(Place::Azzameen, Kind::Kills), nullptr);
    EXPECT_EQ(d.tallies.size(), 2u);

    // The copy of the Tour of Duty's assists is no table the comparison names.
    EXPECT_EQ(
        pilot_diff::lines(d),
        (std::vector<std::string>{
            "Tour of Duty assists of craft type 1: 30 → 29",
            "Tour of Duty assists of craft type 121: 0 → 1", "Combat simulator kills: 50 → 54",
            "Combat simulator kills of craft type 7: 0 → 4",
            "Combat simulator kills of Officer enemies: 10 → 11",
            "Combat simulator kills of Veteran enemies: 10 → 11",
            "Combat simulator kills of Ace enemies: 10 → 11",
            "Combat simulator kills of Top Ace enemies: 10 → 11", "2 other bytes"}));
}

// The changed-on-disk question's words: the bytes no line names are said for what they are.
TEST(PilotDiff, TheSummarySaysWhatOtherBytesAre) {
    Bytes after = veteran();
    for (std::size_t i = 12600; i < 12602; ++i) after[i] ^= 0xFF;
    EXPECT_EQ(pilot_diff::summary(pilot_diff::compare(veteran(), after)),
              "2 other bytes of the file that Vandrel does not show");
    after[RankOffset] = 5;
    EXPECT_EQ(
        pilot_diff::summary(pilot_diff::compare(veteran(), after)),
        "rank: Commander → Captain, and 2 other bytes of the file that Vandrel does not show");
    after[12600] ^= 0xFF;
    after[12601] ^= 0xFF;
    EXPECT_EQ(pilot_diff::summary(pilot_diff::compare(veteran(), after)),
              "rank: Commander → Captain");
}

TEST(PilotDiff, TellsWhatASaveTakesFromTheProgress) {
    struct Case {
        int currentMission;
        bool keepSkips;
        std::optional<std::string> said;
    };
    const Case cases[] = {
        {5, true,
         "Saving marks missions 5 to 40 as not flown, the 2 skipped ones among them, which then "
         "no longer count as skips used."},
        {8, true,
         "Saving marks missions 8 to 40 as not flown, the skipped one among them, which then no "
         "longer counts as a skip used."},
        // A skips reset is what the player asked for: it takes no progress.
        {41, false, std::nullopt},
        {40, true, "Saving marks mission 40 as not flown."},
        {41, true, std::nullopt},
        {50, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentMission);
        Bytes after = veteran();
        const pilot_io::Pilot loaded = pilot_io::parse(after);
        pilot_edit::Edit edit = pilot_edit::asLoaded(loaded);
        edit.currentMission = c.currentMission;
        edit.keepSkips = c.keepSkips;
        pilot_io::apply(after, pilot_edit::plan(loaded, edit, after));
        EXPECT_EQ(pilot_diff::lostProgress(veteran(), after), c.said);
    }
    // Only the missions that were passed are named, not the holes between them.
    const Bytes campaign = fixture::campaignPilot();
    const pilot_io::Pilot loaded = pilot_io::parse(campaign);
    pilot_edit::Edit back = pilot_edit::asLoaded(loaded);
    back.currentMission = 5;
    const Bytes planned = pilot_edit::planned(loaded, back, campaign);
    EXPECT_EQ(pilot_diff::lostProgress(campaign, planned),
              "Saving marks missions 5 to 7 and 10 to 30 as not flown.");
    // Once done, in the past tense.
    EXPECT_EQ(pilot_diff::lostProgress(campaign, planned, pilot_diff::Tense::Done),
              "Saved: missions 5 to 7 and 10 to 30 are now not flown.");

    // Back onto a hole: the mission before the chosen one is marked completed, and said so.
    back.currentMission = 10;
    const Bytes ontoHole = pilot_edit::planned(loaded, back, campaign);
    EXPECT_EQ(pilot_diff::lostProgress(campaign, ontoHole),
              "Saving marks missions 10 to 30 as not flown, and marks mission 9 completed so that "
              "the pilot is at mission 10.");
    EXPECT_EQ(pilot_diff::lostProgress(campaign, ontoHole, pilot_diff::Tense::Done),
              "Saved: missions 10 to 30 are now not flown, and mission 9 is now completed so that "
              "the pilot is at mission 10.");
}
