#include "pilot_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "pilot_check.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

TEST(ServiceRecord, ReadsTheGamesFieldsAndEachMission) {
    const pilot_record::Record r = pilot_record::read(fixture::campaignPilot());
    EXPECT_EQ(r.lasersHit, 4457);
    EXPECT_EQ(r.lasersFired, 9172);
    EXPECT_EQ(r.craftLost, 2);
    EXPECT_EQ(r.simulatorScore, 1500);
    EXPECT_EQ(r.totalScore, r.tourOfDutyScore + r.simulatorScore);
    const pilot_record::Mission& fourth = r.missions[3];
    EXPECT_EQ(fourth.number, 4);
    EXPECT_EQ(fourth.status, msCompleted);
    EXPECT_EQ(fourth.flown, 1);
    EXPECT_EQ(fourth.bonus, 0);
    EXPECT_EQ(r.missions[5].bonus, 100);
    EXPECT_EQ(r.totalBonus, 800);
    const pilot_record::PlaceRecord& tour = r.at(pilot_record::Place::TourOfDuty);
    EXPECT_EQ(tour.kills.total(), 275);
    EXPECT_EQ(tour.assists.total(), 84);
    EXPECT_EQ(tour.kills.byCraft[1], 77);
    EXPECT_EQ(tour.kills.byCraft[227], 18);
    EXPECT_EQ(tour.assists.byCraft[120], 10);
    EXPECT_EQ(r.at(pilot_record::Place::Simulator).kills.total(), 9);
    EXPECT_EQ(fourth.bestScore, 2490);
    EXPECT_EQ(pilot_record::timeText(fourth.bestTimeSeconds), "3:17");
    EXPECT_FALSE(r.missions[0].played());  // a hole
    EXPECT_TRUE(pilot_record::read(fixture::addedCampaignPilot()).missions[0].played());

    EXPECT_EQ(pilot_record::timeText(59), "0:59");
    EXPECT_EQ(pilot_record::timeText(3600), "60:00");
    EXPECT_THROW(pilot_record::read(Bytes(100)), pilot_io::NotAPilotFile);
}

// Each place's two tables by craft type, each as long as the room up to the next, and its two
// by the enemy's skill: a count at the first and the last craft type of one table, and at each
// skill, is read there and in no other place.
TEST(ServiceRecord, ReadsEachPlacesKillsAndAssistsByCraftTypeAndBySkill) {
    using pilot_record::Kind;
    using pilot_record::Place;
    struct Case {
        Place place;
        Kind kind;
        std::size_t byCraft;  // the table's offset
        std::size_t craftTypes;
        std::size_t bySkill;
    };
    const Case cases[] = {
        {Place::TourOfDuty, Kind::Kills, 0xD2, 511, 0x4C52},
        {Place::Azzameen, Kind::Kills, 0x8CE, 513, 0x4C6A},
        {Place::Simulator, Kind::Kills, 0x10D2, 512, 0x4C82},
        {Place::TourOfDuty, Kind::Assists, 0x18D2, 511, 0x4C9A},
        {Place::Azzameen, Kind::Assists, 0x20CE, 513, 0x4CB2},
        {Place::Simulator, Kind::Assists, 0x28D2, 512, 0x4CCA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(pilot_record::placeText(c.place)) + " " +
                     std::string(pilot_record::kindText(c.kind)));
        Bytes pilot = fixture::zeroPilot();
        fixture::set32(pilot, c.byCraft, 7);
        fixture::set32(pilot, c.byCraft + 4 * (c.craftTypes - 1), 300000);
        for (std::size_t skill = 0; skill < 6; ++skill)
            fixture::set32(pilot, c.bySkill + 4 * skill, static_cast<std::int32_t>(skill + 1));
        const pilot_record::Record r = pilot_record::read(pilot);
        for (Place place : pilot_record::Places) {
            for (Kind kind : pilot_record::Kinds) {
                const pilot_record::Tally& t = r.at(place).of(kind);
                if (place != c.place || kind != c.kind) {
                    EXPECT_EQ(t.total(), 0);
                    EXPECT_EQ(t.totalBySkill(), 0);
                    continue;
                }
                ASSERT_EQ(t.byCraft.size(), c.craftTypes);
                EXPECT_EQ(t.byCraft.front(), 7);
                EXPECT_EQ(t.byCraft.back(), 300000);
                EXPECT_EQ(t.total(), 300007);
                EXPECT_EQ(t.bySkill, (pilot_record::SkillCounts{1, 2, 3, 4, 5, 6}));
                EXPECT_EQ(t.totalBySkill(), 21);
            }
        }
    }
}

// The stages as the titles name them, each with the missions passed of its missions; the sums
// of every stage add up to the record's totals.
TEST(ServiceRecord, GroupsTheMissionsByTheStageTheirTitlesName) {
    Bytes skipped = fixture::campaignPilot();
    skipped[missionStatusOffset(12)] = msSkipped;
    fixture::GamePilot fresh;
    struct Case {
        const char* what;
        Bytes pilot;
        std::string played;  // the stages with a mission flown or passed: "stage passed/missions"
    };
    const Case cases[] = {
        {"campaign with holes", fixture::campaignPilot(),
         "[Prologue] 4/7, [Battle 1] 7/7, [Battle 2] 6/6, [Battle 3] 7/7, [Battle 4] 1/6"},
        {"a skip is passed", skipped,
         "[Prologue] 4/7, [Battle 1] 7/7, [Battle 2] 6/6, [Battle 3] 7/7, [Battle 4] 1/6"},
        {"added campaign", fixture::addedCampaignPilot(),
         "[Prologue] 7/7, [Joining] 2/2, [Battle 1] 7/7, [Battle 2] 6/6, [Battle 3] 7/7, "
         "[Battle 4] 6/6, [Battle 5] 7/7, [Battle 6] 7/7, [Battle 7] 4/4, Added missions 5/20"},
        {"new pilot", fixture::gamePilot(fresh), ""},
    };
    const std::vector<std::string> stages = {
        "[Prologue]", "[Joining]",  "[Battle 1]", "[Battle 2]", "[Battle 3]",
        "[Battle 4]", "[Battle 5]", "[Battle 6]", "[Battle 7]", "Added missions"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pilot_record::Record r = pilot_record::read(c.pilot);
        const std::vector<pilot_record::Battle> battles = pilot_record::battles(r);
        std::vector<std::string> names;
        std::string played;
        int missions = 0;
        std::int64_t score = 0, seconds = 0, bonus = 0, times = 0;
        for (const pilot_record::Battle& b : battles) {
            names.push_back(b.stage);
            if (b.played) {
                played += (played.empty() ? "" : ", ") + b.stage + " " + std::to_string(b.passed) +
                          "/" + std::to_string(b.missions);
            }
            missions += b.missions;
            score += b.score;
            seconds += b.timeSeconds;
            bonus += b.bonus;
        }
        for (const pilot_record::Mission& m : r.missions) times += m.bestTimeSeconds;
        EXPECT_EQ(names, stages);
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(missions, MissionSlots);
        EXPECT_EQ(score, r.tourOfDutyScore);
        EXPECT_EQ(bonus, r.totalBonus);
        EXPECT_EQ(seconds, times);
    }

    // Battle 1 is missions 10 to 16: best scores 2000 + 10 n, times 150 + n, a bonus of 100
    // for 12 and 15.
    const pilot_record::Battle first =
        pilot_record::battles(pilot_record::read(fixture::campaignPilot()))[2];
    EXPECT_EQ(first.score, 14910);
    EXPECT_EQ(pilot_record::timeText(first.timeSeconds), "19:01");
    EXPECT_EQ(first.bonus, 200);
}

TEST(Check, EveryPilotShapedAsTheGameLeavesThemPasses) {
    fixture::GamePilot fresh;
    const Bytes pilots[] = {fixture::campaignPilot(), fixture::addedCampaignPilot(),
                            fixture::gamePilot(fresh), fixture::gamePilot(fixture::everyPlace())};
    for (const Bytes& pilot : pilots) {
        EXPECT_EQ(pilot_check::problems(pilot), std::vector<std::string>{});
    }
}

TEST(Check, NamesWhatTheGameNeverWritesWithBothNumbers) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        std::string problem;
    };
    const Case cases[] = {
        {"rank", [](Bytes& p) { p[RankOffset] = 9; }, "rank 9 is not in its table (0 to 8)"},
        {"medal", [](Bytes& p) { p[MedalOffset] = 7; }, "medal 7 is not in its table (0 to 6)"},
        {"no name", [](Bytes& p) { fixture::setName(p, ""); }, "the name field holds no name"},
        {"control character", [](Bytes& p) { fixture::setName(p, "Ta\x01vi"); },
         "the name holds the control character 1"},
        {"status", [](Bytes& p) { p[missionStatusOffset(40)] = 3; },
         "mission 40 has status 3 (0, 1 or 2 expected)"},
        {"total score",
         [](Bytes& p) {
             fixture::set32(p, TotalScoreOffset, pilot_record::read(p).totalScore + 1);
         },
         "the total score 56 371 is not the sum of the Tour of Duty, Azzameen and Simulator "
         "scores, 56 370"},
        {"Tour of Duty",
         [](Bytes& p) { fixture::set32(p, missionRecordOffset(12) + RecordBestScore, 0); },
         "the Tour of Duty score 54 870 is not the sum of the missions' best scores, 52 750"},
        {"bonus", [](Bytes& p) { fixture::set32(p, TotalBonusOffset, 5); },
         "the total bonus 5 is not the sum of the missions' bonuses, 800"},
        {"lasers", [](Bytes& p) { fixture::set32(p, LasersHitOffset, 9173); },
         "laser hits 9 173 are more than the shots fired, 9 172"},
        {"warheads", [](Bytes& p) { fixture::set32(p, WarheadsFiredOffset, 39); },
         "warhead hits 40 are more than the shots fired, 39"},
        // A hand edit of one copy.
        {"kills", [](Bytes& p) { fixture::set32(p, TourOfDutyKillsCopyOffset + 4, 80); },
         "Tour of Duty kills of craft type 1: 77, its copy 80"},
    };
    for (const Case& c : cases) {
        Bytes pilot = fixture::campaignPilot();
        c.spoil(pilot);
        EXPECT_EQ(pilot_check::problems(pilot), std::vector<std::string>{c.problem}) << c.what;
    }
}

// A hand edit of one table of a place and not the other, in a pilot who played everywhere.
TEST(Check, NamesAPlaceWhoseTwoTablesDisagreeWithBothSums) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        std::string problem;
    };
    const Case cases[] = {
        {"a skill's kills", [](Bytes& p) { fixture::set32(p, SkillTablesOffset + 4 * 3, 56); },
         "Tour of Duty kills: 275 by craft type, 276 by the enemy's skill"},
        {"Azzameen's last craft type",
         [](Bytes& p) { fixture::set32(p, AzzameenKillsOffset + 4 * 512, 7); },
         "Azzameen kills: 27 by craft type, 26 by the enemy's skill"},
        {"the simulator's assists",
         [](Bytes& p) { fixture::set32(p, SimulatorAssistsOffset + 4 * 5, 14); },
         "Combat simulator assists: 14 by craft type, 15 by the enemy's skill"},
        {"the sixth skill",
         [](Bytes& p) { fixture::set32(p, SkillTablesOffset + 5 * SkillTableSize + 20, 1); },
         "Combat simulator assists: 15 by craft type, 16 by the enemy's skill"},
    };
    for (const Case& c : cases) {
        Bytes pilot = fixture::gamePilot(fixture::everyPlace());
        c.spoil(pilot);
        EXPECT_EQ(pilot_check::problems(pilot), std::vector<std::string>{c.problem}) << c.what;
    }

    // A table edited without its copy: the check says it both ways.
    Bytes pilot = fixture::campaignPilot();
    fixture::set32(pilot, TourOfDutyAssistsOffset + 4 * 510, 3);
    EXPECT_EQ(pilot_check::problems(pilot),
              (std::vector<std::string>{
                  "Tour of Duty assists of craft type 510: 3, its copy 0",
                  "Tour of Duty assists: 87 by craft type, 84 by the enemy's skill"}));
}
