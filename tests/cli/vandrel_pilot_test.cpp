// The command-line tool, run as its own executable on pilot files the tests build.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os_file.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"
#include "tool_process.h"

namespace {

using namespace pilot_layout;
using fixture::Bytes;
// Parsed with the keys in the order written: a comparison is of keys, order, types and values.
using Json = nlohmann::ordered_json;

using tool::Result;
using tool::slurp;

// A pilot with a name, rank 4, rating 3, medal 1, missions 1 to 7 done with 3 and 5 skipped, and
// bytes of the game's that the tool knows nothing of.
Bytes keyan() {
    Bytes pilot = fixture::zeroPilot();
    const Bytes noise = fixture::noisePilot(7);
    std::copy(noise.begin() + 20000, noise.begin() + 44000, pilot.begin() + 20000);
    fixture::setName(pilot, "Keyan");
    pilot[RankOffset] = 4;
    pilot[RatingOffset] = 3;
    pilot[MedalOffset] = 1;
    std::vector<std::uint8_t> statuses(MissionSlots, msNotCompleted);
    for (int n = 1; n <= 7; ++n) statuses[n - 1] = msCompleted;
    statuses[2] = statuses[4] = msSkipped;
    fixture::setMissions(pilot, statuses);
    return pilot;
}

class VandrelPilot : public ::testing::Test {
  protected:
    // Starts the tool with its backups in this test's own folder, its output into files.
    pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& outPath,
                std::filesystem::path errPath = {}, const std::vector<std::string>& extraEnv = {}) {
        if (errPath.empty()) errPath = std::filesystem::path(outPath) += ".err";
        std::vector<std::string> env = {"XDG_DATA_HOME=" + data().string(),
                                        "HOME=" + dir.path().string(), "LC_ALL=C.UTF-8"};
        // "NAME=value" replaces the variable, a bare "NAME" removes it.
        for (const std::string& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('='));
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
            if (extra.find('=') != std::string::npos) env.push_back(extra);
        }
        std::vector<std::string> argv = {VANDREL_PILOT_EXE};
        // Root reads whatever the permissions say: an ordinary user's run is nobody's.
        if (asOrdinaryUser && geteuid() == 0) {
            argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                    VANDREL_PILOT_EXE};
        }
        argv.insert(argv.end(), args.begin(), args.end());
        return tool::spawn(argv, env, outPath, errPath);
    }

    // Runs the tool to its end, with `extraEnv` added to its environment.
    Result run(const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv = {}) {
        const auto outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
        return tool::finish(spawn(args, outPath, errPath, extraEnv), outPath, errPath);
    }

    std::filesystem::path data() const { return dir.path() / "data"; }
    std::filesystem::path backupFolder() const { return data() / "vandrel" / "backups"; }
    std::vector<std::filesystem::path> backupFiles() const {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::exists(backupFolder())) return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(backupFolder())) {
            if (entry.path().extension() == ".plt") files.push_back(entry.path());
        }
        return files;
    }
    std::string pilot(const std::string& name, const Bytes& bytes) {
        return dir.write(name, bytes).string();
    }

    fixture::TempDir dir;
    bool asOrdinaryUser = false;
};

TEST_F(VandrelPilot, ShowsEachFileAsTextAndAsJson) {
    Bytes odd = keyan();
    fixture::setName(odd, std::string("Ren\xE9\x1B", 5));  // é, and ESC kept out of the terminal
    odd[RankOffset] = 12;
    odd[MedalOffset] = 200;
    const std::string a = pilot("KEYAN.plt", keyan()), b = pilot("ODD.plt", odd);

    Result text = run({"show", a, b});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "file: " + a +
                            "\nname: Keyan\nrank: 4 Lieutenant\nrating: 3 Certified\n"
                            "medal: 1 Kalidor Crescent\n"
                            "current mission: 8 [Joining] Deep Space Strike Evaluation\n"
                            "skipped missions: 3, 5\n\nfile: " +
                            b +
                            "\nname: Ren\xC3\xA9\\x1B\nrank: 12 Unknown\n"
                            "rating: 3 Certified\nmedal: 200 Unknown\n"
                            "current mission: 8 [Joining] Deep Space Strike Evaluation\n"
                            "skipped missions: 3, 5\n");

    Result json = run({"show", "--json", b});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(Json::parse(json.out),
              Json::parse("[\n {\"file\": \"" + b +
                          "\", \"name\": \"Ren\xC3\xA9\\u001B\", "
                          "\"rank\": {\"value\": 12, \"title\": null}, "
                          "\"rating\": {\"value\": 3, \"title\": \"Certified\"}, "
                          "\"medal\": {\"value\": 200, \"title\": null}, "
                          "\"currentMission\": {\"number\": 8, \"title\": "
                          "\"[Joining] Deep Space Strike Evaluation\"}, "
                          "\"skippedMissions\": [3, 5]}\n]\n"));
}

TEST_F(VandrelPilot, JsonGivesAPathOutsideAsciiAsItIs) {
    const std::string path = pilot("Pilote \xC3\xA9t\xC3\xA9 \"1\".plt", keyan());
    Result json = run({"show", "--json", path});
    EXPECT_EQ(json.status, 0) << json.err;
    const Json utf8 = Json::parse(json.out);
    EXPECT_EQ(utf8[0].begin().key(), "file");
    EXPECT_EQ(utf8[0]["file"], dir.path().string() + "/Pilote \xC3\xA9t\xC3\xA9 \"1\".plt");

    // A name that is not UTF-8 has no text of its own: its bytes are given instead, never the
    // name of another file (such as the one that reading it as Windows-1252 would give).
    pilot("Pilote \xC3\xA9.plt", keyan());
    const std::string latin1 = pilot("Pilote \xE9.plt", keyan());
    Result bytes = run({"show", "--json", latin1});
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    std::string hex;
    for (unsigned char c : latin1) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    const Json named = Json::parse(bytes.out)[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : named.items()) keys.push_back(key);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3),
              (std::vector<std::string>{"file", "fileBytes", "name"}));
    EXPECT_TRUE(named["file"].is_null());
    EXPECT_EQ(named["fileBytes"], hex);
}

TEST_F(VandrelPilot, AFileThatCannotBeReadIsReportedAndTheOthersStillShown) {
    const std::string good = pilot("KEYAN.plt", keyan());
    const std::string fifo = dir.file("pipe.plt").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = dir.file("gone.plt").string();

    for (const char* command : {"show", "check"}) {
        Result r = run({command, missing, good, fifo});
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_NE(r.out.find(good), std::string::npos) << command;
        EXPECT_NE(r.err.find(missing + ": No such file or directory"), std::string::npos)
            << command << ": " << r.err;
        EXPECT_NE(r.err.find(fifo + ": Is a FIFO"), std::string::npos) << command;
    }
}

TEST_F(VandrelPilot, CheckReportsEachProblem) {
    Bytes bad = keyan();
    bad[RatingOffset] = 40;
    bad[missionStatusOffset(10)] = msCompleted;
    bad[missionStatusOffset(12)] = 7;
    const std::string good = pilot("KEYAN.plt", keyan()), broken = pilot("BAD.plt", bad),
                      small = pilot("SMALL.plt", Bytes(1000));

    Result ok = run({"check", good});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, good + ": ok\n");

    Result r = run({"check", good, broken, small});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good + ": ok\n" + broken + ": rating 40 is not in its table (0 to 31)\n" +
                         broken + ": mission 12 has status 7 (0, 1 or 2 expected)\n" + small +
                         ": not a pilot file (1 000 bytes, a pilot file has 152 076)\n");
}

TEST_F(VandrelPilot, PilotsAsTheGameLeavesThemLoadAtTheirMissionAndPassCheck) {
    fixture::GamePilot fresh;
    const std::string campaign = pilot("CAMPAIGN.plt", fixture::campaignPilot()),
                      added = pilot("ADDED.plt", fixture::addedCampaignPilot()),
                      newPilot = pilot("NEW.plt", fixture::gamePilot(fresh));
    Result check = run({"check", campaign, added, newPilot});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, campaign + ": ok\n" + added + ": ok\n" + newPilot + ": ok\n");

    Result show = run({"show", campaign});
    EXPECT_NE(show.out.find("current mission: 31 [Battle 4] Reconnaissance of Imperial Convoy\n"),
              std::string::npos)
        << show.out;

    // A rank, and no status byte: the holes stay.
    ASSERT_EQ(run({"set", campaign, "--rank", "Captain"}).status, 0);
    Bytes expected = fixture::campaignPilot();
    expected[RankOffset] = 5;
    EXPECT_EQ(fixture::readFile(campaign), expected);
}

// One place's member of record's "places": its kills and assists, each with its total, its
// counts by skill and the craft types with a count.
std::string tallyJson(const std::string& place, int kills, std::vector<int> killsBySkill,
                      const std::string& killsByCraft, int assists, std::vector<int> assistsBySkill,
                      const std::string& assistsByCraft) {
    const char* const skills[] = {"Novice", "Officer", "Veteran", "Ace", "Top Ace", "Super Ace"};
    auto tally = [&](int total, const std::vector<int>& bySkill, const std::string& byCraft) {
        std::string json = "{\"total\": " + std::to_string(total) + ", \"bySkill\": [";
        for (std::size_t k = 0; k < bySkill.size(); ++k) {
            json += std::string(k == 0 ? "" : ", ") + "{\"skill\": \"" + skills[k] +
                    "\", \"count\": " + std::to_string(bySkill[k]) + "}";
        }
        return json + "], \"byCraftType\": [" + byCraft + "]}";
    };
    return "{\"place\": \"" + place + "\", \"kills\": " + tally(kills, killsBySkill, killsByCraft) +
           ", \"assists\": " + tally(assists, assistsBySkill, assistsByCraft) + "}";
}

TEST_F(VandrelPilot, RecordShowsTheServiceRecordAsTextAndJson) {
    const std::string path = pilot("KEYAN.plt", fixture::campaignPilot());
    Result text = run({"record", path});
    EXPECT_EQ(text.status, 0) << text.err;
    const std::string head = "file: " + path +
                             "\ntotal score: 56 370\nTour of Duty score: 54 870\n"
                             "Azzameen score: 0\nSimulator score: 1 500\n"
                             "lasers: 4 457 of 9 172 hit, 48.6 %\nwarheads: 40 of 52 hit, 76.9 %\n"
                             "craft lost: 2\ntotal bonus: 800\n"
                             "Tour of Duty kills: 275, assists: 84\n"
                             "  kills by skill: Novice 55, Officer 55, Veteran 55, Ace 55, "
                             "Top Ace 55, Super Ace 0\n"
                             "  assists by skill: Novice 16, Officer 17, Veteran 17, Ace 17, "
                             "Top Ace 17, Super Ace 0\n"
                             "Azzameen kills: 0, assists: 0\n"
                             "Combat simulator kills: 9, assists: 2\n"
                             "  kills by skill: Novice 1, Officer 2, Veteran 2, Ace 2, Top Ace 2, "
                             "Super Ace 0\n"
                             "  assists by skill: Novice 0, Officer 0, Veteran 0, Ace 1, "
                             "Top Ace 1, Super Ace 0\n"
                             "battles:\n"
                             "  [Prologue]: 4 of 7 passed, score 8 670, time 11:05, bonus 100\n"
                             "  [Battle 1]: 7 of 7 passed, score 14 910, time 19:01, bonus 200\n"
                             "  [Battle 2]: 6 of 6 passed, score 13 170, time 16:57, bonus 200\n"
                             "  [Battle 3]: 7 of 7 passed, score 15 820, time 20:32, bonus 200\n"
                             "  [Battle 4]: 1 of 6 passed, score 2 300, time 3:00, bonus 100\n"
                             "missions flown or completed:\n"
                             "  4 [Prologue] Sticking it to the Viraxos: Covert Delivery: "
                             "completed, flown 1, best score 2 490, best time 3:17, bonus 0\n"
                             "  5 [Prologue] Black Market Bacta: Cargo Transfer: completed, "
                             "flown 1, best score 2 050, best time 2:35, bonus 0\n"
                             "  6 [Prologue] Rebel Rendezvous: Aid to the Alliance: completed, "
                             "flown 1, best score 2 060, best time 2:36, bonus 100\n";
    EXPECT_EQ(text.out.substr(0, head.size()), head);
    EXPECT_EQ(text.out.find("  8 "), std::string::npos);  // a hole
    EXPECT_NE(text.out.find("\n  30 [Battle 4] Shipment to Mining Colony: completed, flown 1"),
              std::string::npos);
    EXPECT_EQ(text.out.find("won"), std::string::npos);

    Result json = run({"record", "--json", path});
    EXPECT_EQ(json.status, 0) << json.err;
    const Json start = Json::parse(
        "{\"file\": \"" + path +
        "\", \"name\": \"Tavi Rennek\", \"totalScore\": 56370, \"tourOfDutyScore\": 54870, "
        "\"azzameenScore\": 0, \"simulatorScore\": 1500, \"lasersHit\": "
        "4457, \"lasersFired\": 9172, \"warheadsHit\": 40, "
        "\"warheadsFired\": 52, \"craftLost\": 2, \"totalBonus\": 800, \"places\": [" +
        tallyJson("Tour of Duty", 275, {55, 55, 55, 55, 55, 0},
                  "{\"craftType\": 0, \"count\": 41}, {\"craftType\": 1, \"count\": 77}, "
                  "{\"craftType\": 5, \"count\": 120}, {\"craftType\": 37, \"count\": 19}, "
                  "{\"craftType\": 227, \"count\": 18}",
                  84, {16, 17, 17, 17, 17, 0},
                  "{\"craftType\": 1, \"count\": 30}, {\"craftType\": 5, \"count\": 44}, "
                  "{\"craftType\": 120, \"count\": 10}") +
        ", " + tallyJson("Azzameen", 0, {0, 0, 0, 0, 0, 0}, "", 0, {0, 0, 0, 0, 0, 0}, "") + ", " +
        tallyJson("Combat simulator", 9, {1, 2, 2, 2, 2, 0},
                  "{\"craftType\": 1, \"count\": 3}, {\"craftType\": 5, \"count\": 6}", 2,
                  {0, 0, 0, 1, 1, 0}, "{\"craftType\": 5, \"count\": 2}") +
        "], \"battles\": [{\"stage\": \"[Prologue]\", "
        "\"passed\": 4, \"missions\": 7, \"score\": 8670, \"timeSeconds\": 665, \"bonus\": 100}, "
        "{\"stage\": \"[Battle 1]\", \"passed\": 7, \"missions\": 7, \"score\": 14910, "
        "\"timeSeconds\": 1141, \"bonus\": 200}, {\"stage\": \"[Battle 2]\", \"passed\": 6, "
        "\"missions\": 6, \"score\": 13170, \"timeSeconds\": 1017, \"bonus\": 200}, "
        "{\"stage\": \"[Battle 3]\", \"passed\": 7, \"missions\": 7, \"score\": 15820, "
        "\"timeSeconds\": 1232, \"bonus\": 200}, {\"stage\": \"[Battle 4]\", \"passed\": 1, "
        "\"missions\": 6, \"score\": 2300, \"timeSeconds\": 180, \"bonus\": 100}], "
        "\"missions\": [{\"number\": 4, \"title\": "
        "\"[Prologue] Sticking it to the Viraxos: Covert "
        "Delivery\", \"status\": \"completed\", \"flown\": 1, \"bestScore\": 2490, "
        "\"bestTimeSeconds\": 197, \"bonus\": 0}]}");
    Json record = Json::parse(json.out).at(0);
    ASSERT_GT(record["missions"].size(), 1u);
    record["missions"] = Json::array({record["missions"][0]});
    EXPECT_EQ(record, start);

    fixture::GamePilot fresh;
    Result none = run({"record", pilot("NEW.plt", fixture::gamePilot(fresh))});
    // Nothing fired: no rate.
    EXPECT_NE(none.out.find("\nlasers: 0 of 0 hit\nwarheads: 0 of 0 hit\n"), std::string::npos)
        << none.out;
    EXPECT_NE(none.out.find("\nTour of Duty kills: 0, assists: 0\nAzzameen kills: 0, assists: 0\n"
                            "Combat simulator kills: 0, assists: 0\nbattles: none\n"
                            "missions flown or completed: none\n"),
              std::string::npos)
        << none.out;

    Result missing = run({"record", dir.file("gone.plt").string()});
    EXPECT_EQ(missing.status, 3);
}

// The rows of CSV text as RFC 4180 reads them, each a list of fields; each row ends in CR LF.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& field = rows.back().back();
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            rows.back().emplace_back();
        } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            field += c;
        }
    }
    rows.pop_back();  // after the last CR LF
    return rows;
}

// A reviewer's table: one row for each pilot, the problems that check finds counted; quoted as
// RFC 4180 quotes, lines ended by CR LF.
TEST_F(VandrelPilot, ShowAndRecordAsCsv) {
    Bytes odd = keyan();
    fixture::setName(odd, "Ren, \"Ace\"");
    odd[RankOffset] = 12;
    odd[RatingOffset] = 40;
    const std::string campaign = pilot("KEYAN.plt", fixture::campaignPilot()),
                      altered = pilot("Blue, 2.plt", odd), small = pilot("SMALL.plt", Bytes(1000));

    Result shown = run({"show", "--csv", campaign, small, altered});
    EXPECT_EQ(shown.status, 3);
    EXPECT_EQ(shown.out,
              "file,name,rank,rating,medal,currentMission,totalScore,tourOfDutyScore,"
              "missionsPassed,problems,tourOfDutyKills,tourOfDutyAssists,azzameenKills,"
              "azzameenAssists,simulatorKills,simulatorAssists\r\n" +
                  campaign +
                  ",Tavi Rennek,Lieutenant,Marksman 2nd,Kalidor Crescent: Silver Scimitar,31,"
                  "56370,54870,25,0,275,84,0,0,9,2\r\n\"" +
                  altered +
                  "\",\"Ren, \"\"Ace\"\"\",Unknown (12),Unknown (40),Kalidor Crescent,8,0,0,7,"
                  "2,0,0,0,0,0,0\r\n");
    EXPECT_EQ(shown.err, "vandrel-pilot: " + small +
                             ": not a pilot file (1 000 bytes, a pilot file has 152 076)\n");

    // A squadron's missions in one table: each pilot's 73 rows after its file and name, read
    // back as a spreadsheet reads them.
    Result missions = run({"record", "--csv", campaign, small, altered});
    EXPECT_EQ(missions.status, 3);
    EXPECT_EQ(missions.err, shown.err);
    const std::vector<std::vector<std::string>> rows = csvRows(missions.out);
    ASSERT_EQ(rows.size(), 1u + 2 * MissionSlots) << missions.out;
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"file", "name", "number", "title", "status", "flown",
                                        "bestScore", "bestTimeSeconds", "bonus", "tourOfDutyKills",
                                        "tourOfDutyAssists", "azzameenKills", "azzameenAssists",
                                        "simulatorKills", "simulatorAssists"}));
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{
                  campaign, "Tavi Rennek", "1", "[Prologue] Aeron's Lesson: Transport Operations",
                  "not flown", "0", "0", "0", "0", "275", "84", "0", "0", "9", "2"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{
                           campaign, "Tavi Rennek", "4",
                           "[Prologue] Sticking it to the Viraxos: Covert Delivery", "completed",
                           "1", "2490", "197", "0", "275", "84", "0", "0", "9", "2"}));
    EXPECT_EQ(rows[19][3], "[Battle 2] Kill K'Armyn Viraxo ");
    EXPECT_EQ(rows[73][3], "[Reserved 20]");
    EXPECT_EQ(rows[74],
              (std::vector<std::string>{
                  altered, "Ren, \"Ace\"", "1", "[Prologue] Aeron's Lesson: Transport Operations",
                  "completed", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(rows[1 + 2 * MissionSlots - 1][2], "73");
}

// A set that stopped after its first bytes: run again, it finishes what it began.
TEST_F(VandrelPilot, SetRunAgainAfterAPartWayFailureFinishesTheChange) {
    Bytes pilot = fixture::campaignPilot();  // mission 31
    Bytes half = pilot;
    for (int n = 5; n <= 9; ++n) half[missionStatusOffset(n)] = msNotCompleted;
    const std::string path = this->pilot("KEYAN.plt", half);
    Result again = run({"set", path, "--mission", "5"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("current mission: 31 → 5"), std::string::npos) << again.out;
    std::vector<std::uint8_t> expected(MissionSlots, msNotCompleted);
    expected[3] = msCompleted;
    EXPECT_EQ(fixture::statuses(fixture::readFile(path)), expected);
    EXPECT_EQ(run({"set", path, "--mission", "5"}).out, "nothing to change\n");
}

TEST_F(VandrelPilot, SetWritesOnlyTheGivenAttributesAfterABackup) {
    struct Case {
        std::vector<std::string> options;
        std::string printed;
        std::set<std::size_t> mayChange;
    };
    std::set<std::size_t> nameBytes, statusBytes;
    for (int i = 0; i < NameLength; ++i) nameBytes.insert(NameOffset + std::size_t(i));
    for (int n = 1; n <= MissionSlots; ++n) statusBytes.insert(missionStatusOffset(n));
    const Case cases[] = {
        {{"--name", "Ren\xC3\xA9"}, "name: Keyan → Ren\xC3\xA9\n", nameBytes},
        {{"--rank", "CAPTAIN"}, "rank: Lieutenant → Captain\n", {RankOffset}},
        {{"--rating=26"}, "rating: Certified → Reserved Rating (26)\n", {RatingOffset}},
        {{"--medal", "kalidor crescent: golden wings"},
         "medal: Kalidor Crescent → Kalidor Crescent: Golden Wings\n",
         {MedalOffset}},
        // What the player loses is said among the changes.
        {{"--mission", "3"},
         "current mission: 8 → 3\nskips used: 2 → 0\nmission 3: skipped → not flown\n"
         "mission 4: completed → not flown\nmission 5: skipped → not flown\n"
         "missions 6–7: completed → not flown\n"
         "Saved: missions 3 to 7 are now not flown, the 2 skipped ones among them, which no "
         "longer count as skips used.\n",
         statusBytes},
        {{"--mission", "10"},
         "current mission: 8 → 10\nmissions 8–9: not flown → completed\n",
         statusBytes},
        {{"--reset-skips"},
         "skips used: 2 → 0\nmission 3: skipped → completed\nmission 5: skipped → completed\n",
         statusBytes},
    };
    for (const Case& c : cases) {
        const Bytes before = keyan();
        const std::string path = pilot("KEYAN.plt", before);
        std::filesystem::remove_all(backupFolder());
        std::vector<std::string> args = {"set", path};
        args.insert(args.end(), c.options.begin(), c.options.end());

        Result r = run(args);
        ASSERT_EQ(r.status, 0) << c.options[0] << ": " << r.err;
        const auto backups = backupFiles();
        ASSERT_EQ(backups.size(), 1u) << c.options[0];
        EXPECT_EQ(r.out, c.printed + "backup: " + backups[0].string() + "\n");
        EXPECT_EQ(fixture::readFile(backups[0]), before) << c.options[0];
        const Bytes after = fixture::readFile(path);
        ASSERT_FALSE(fixture::differences(before, after).empty()) << c.options[0];
        for (std::size_t at : fixture::differences(before, after)) {
            EXPECT_TRUE(c.mayChange.count(at)) << c.options[0] << " changed offset " << at;
        }
    }
}

TEST_F(VandrelPilot, MissionRewriteKeepsSkipsUnlessReset) {
    const std::string path = pilot("KEYAN.plt", keyan());
    ASSERT_EQ(run({"set", path, "--mission", "10"}).status, 0);
    std::vector<std::uint8_t> expected(MissionSlots, msNotCompleted);
    for (int n = 1; n <= 9; ++n) expected[n - 1] = msCompleted;
    expected[2] = expected[4] = msSkipped;
    EXPECT_EQ(fixture::statuses(fixture::readFile(path)), expected);

    ASSERT_EQ(run({"set", path, "--mission", "10", "--reset-skips"}).status, 0);
    expected[2] = expected[4] = msCompleted;
    EXPECT_EQ(fixture::statuses(fixture::readFile(path)), expected);
}

TEST_F(VandrelPilot, DryRunAndNothingToChangeWriteNothing) {
    const Bytes before = keyan();
    const std::string path = pilot("KEYAN.plt", before);

    Result dry = run({"set", path, "--rank", "5", "--dry-run"});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out, "rank: Lieutenant → Captain\ndry run: nothing written\n");
    Result same = run({"set", path, "--rank", "Lieutenant", "--name", "Keyan"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "nothing to change\n");

    EXPECT_EQ(fixture::readFile(path), before);
    EXPECT_TRUE(backupFiles().empty());

    // Back onto a hole: the mission before is marked completed, and the question says so.
    const std::string campaign = pilot("CAMPAIGN.plt", fixture::campaignPilot());
    Result back = run({"set", campaign, "--mission", "10", "--dry-run"});
    EXPECT_EQ(back.status, 0);
    EXPECT_NE(back.out.find("\nmission 9: not flown → completed\n"), std::string::npos) << back.out;
    EXPECT_NE(back.out.find("\nSaving marks missions 10 to 30 as not flown, and marks mission 9 "
                            "completed so that the pilot is at mission 10.\n"),
              std::string::npos)
        << back.out;
}

TEST_F(VandrelPilot, UsageErrorsNameWhatIsAcceptedAndTouchNothing) {
    const Bytes before = keyan();
    const std::string path = pilot("KEYAN.plt", before);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"frob", path},
         "the commands are show, check, record, set, diff, backups, restore, find and wrap"},
        {{"diff", path}, "diff takes two FILEs"},
        {{"show"}, "show needs at least one FILE"},
        {{"show", "--colour", path}, "unknown option --colour"},
        {{"show", "--json", "--csv", path}, "show takes --json or --csv, not both"},
        {{"check", "--csv", path}, "unknown option --csv for check"},
        {{"set", path}, "give one or more of --name, --rank"},
        {{"set", path, "--rank", "9"}, "not a number from 0 to 8; accepted:\n  0  Recruit"},
        {{"set", path, "--rank", "Admiral"}, "no such title; accepted, as the title or its"},
        {{"set", path, "--rating", "Reserved Rating"},
         "names several entries (25, 26, 27, 28, 29, 30, 31): give its number"},
        {{"set", path, "--medal"}, "--medal needs a value"},
        {{"set", path, "--name", "--dry-run"},
         "--name needs a value; to use one that begins with --, write --name=--dry-run"},
        {{"set", path, "--mission", "74"}, "not a number from 1 to 73"},
        {{"set", path, "--mission", "0"}, "not a number from 1 to 73"},
        {{"set", path, "--name", "ThirteenChars"}, "1 to 12 characters"},
        {{"set", path, "--name", ""}, "1 to 12 characters"},
        {{"set", path, "--name", "   "}, "not only spaces (\"   \" is only spaces)"},
        {{"set", path, "--name=\xC2\xA0 ", "--dry-run"}, "is only spaces"},
        {{"set", path, "--name", "\xCE\xA9mega"}, "that Windows-1252 can store"},
        {{"set", path, "--name", "\xFF"}, "not UTF-8"},
        {{"set", path, "--dry-run=yes", "--rank", "1"}, "--dry-run takes no value"},
        // An empty value is a value: the next word is never taken for it.
        {{"set", path, "--name=", "--dry-run"}, "1 to 12 characters"},
        {{"set", path, "--name=", "--rank=2", "--dry-run"}, "1 to 12 characters"},
        {{"set", path, "--medal=", "--rank", "1"}, "--medal \"\": no such title"},
        {{"set", path, "--rank", "1", "--dry-run="}, "--dry-run takes no value"},
        {{"restore", path, "--force="}, "--force takes no value"},
        {{"show", "-h=", path}, "-h takes no value"},
        {{"help", "frob"}, "help: no command \"frob\"; the commands are show, check"},
        {{"show", ""}, "show: an empty argument names no file; give a file's path"},
        {{"restore", path, "a.plt", "b.plt"}, "restore takes FILE and at most one BACKUP"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.says;
    }
    EXPECT_EQ(fixture::readFile(path), before);
    EXPECT_TRUE(backupFiles().empty());
}

TEST_F(VandrelPilot, AFileThatCannotBeWrittenIsNotSetAndNotBackedUp) {
    const Bytes before = keyan();
    const std::string path = pilot("KEYAN.plt", before);
    const std::string small = pilot("SMALL.plt", Bytes(1000));
    {
        fixture::Unwritable locked(path);
        Result r = run({"set", path, "--rank", "5"});
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(path + ": "), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    Result notPilot = run({"set", small, "--rank", "5"});
    EXPECT_EQ(notPilot.status, 3);
    EXPECT_NE(notPilot.err.find("not a pilot file (1 000 bytes"), std::string::npos);
    EXPECT_EQ(fixture::readFile(path), before);
    EXPECT_TRUE(backupFiles().empty());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The copies' paths in what `backups` printed, a line each.
std::vector<std::string> pathsIn(const std::string& listing, const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& line : linesOf(listing)) {
        const std::size_t from = line.find(folder);
        if (from == std::string::npos) continue;
        paths.push_back(line.substr(from, line.find("  (", from) - from));
    }
    return paths;
}

TEST_F(VandrelPilot, BackupsAreListedNewestFirstAndRestored) {
    const Bytes original = keyan();
    const std::string path = pilot("KEYAN.plt", original);
    Result none = run({"restore", path});
    EXPECT_EQ(none.status, 3) << "no backups yet";
    EXPECT_EQ(none.err.rfind("vandrel-pilot: " + path + ": no backup of this pilot in ", 0), 0u)
        << none.err;

    ASSERT_EQ(run({"set", path, "--rank", "5"}).status, 0);
    const Bytes afterFirst = fixture::readFile(path);
    ASSERT_EQ(run({"set", path, "--rank", "6"}).status, 0);
    const Bytes afterSecond = fixture::readFile(path);

    Result list = run({"backups", path});
    EXPECT_EQ(list.status, 0);
    const std::vector<std::string> lines = pathsIn(list.out, backupFolder().string());
    ASSERT_EQ(lines.size(), 2u) << list.out;
    // When, the six attributes in short, the path.
    EXPECT_EQ(linesOf(list.out)[0].find("  Keyan, Captain, Certified, Kalidor Crescent, "
                                        "mission 8, 2 skips  " +
                                        lines[0]),
              19u)
        << list.out;
    EXPECT_EQ(fixture::readFile(lines[0]), afterFirst) << "the newest first";
    EXPECT_EQ(fixture::readFile(lines[1]), original);

    Result newest = run({"restore", path});
    EXPECT_EQ(newest.status, 0) << newest.err;
    EXPECT_EQ(fixture::readFile(path), afterFirst);
    const std::vector<std::string> said = linesOf(newest.out);
    ASSERT_EQ(said.size(), 2u) << newest.out;
    EXPECT_EQ(said[0], "restored: " + path + " from " + lines[0]);
    // The restore backed up the file as it was, and says where.
    EXPECT_EQ(fixture::readFile(said[1].substr(std::string("backup: ").size())), afterSecond);

    // A bare name is looked up in the pilot's folder.
    const std::string bare = std::filesystem::path(lines[1]).filename().string();
    Result chosen = run({"restore", path, bare});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(fixture::readFile(path), original);
}

TEST_F(VandrelPilot, RestoreMendsADamagedOrMissingPilotAndNeverCrashes) {
    const Bytes original = keyan();
    const std::string copy = pilot("copy.plt", original);
    const std::string path = pilot("KEYAN.plt", Bytes(1000, 7));

    // No backups yet, a copy named: the damaged file is backed up first.
    Result first = run({"restore", path, copy});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(fixture::readFile(path), original);
    const std::vector<std::string> said = linesOf(first.out);
    ASSERT_EQ(said.size(), 2u) << first.out;
    const std::string damagedCopy = said[1].substr(std::string("backup: ").size());
    EXPECT_EQ(fixture::readFile(damagedCopy), Bytes(1000, 7));
    const std::vector<std::string> listed = linesOf(run({"backups", path}).out);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("  not a pilot file  " + damagedCopy + "  (not a pilot file)"),
              std::string::npos)
        << listed[0];

    // The damaged copy is not what a restore takes by default; named, it is restored.
    std::filesystem::remove(path);
    Result byDefault = run({"restore", path});
    EXPECT_EQ(byDefault.status, 3);
    EXPECT_NE(byDefault.err.find("name one of the 1 that 'vandrel-pilot backups' lists"),
              std::string::npos)
        << byDefault.err;
    EXPECT_FALSE(std::filesystem::exists(path));

    Result missing = run({"restore", path, copy});
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(linesOf(missing.out).back(), "backup: none, there was no file");
    EXPECT_EQ(fixture::readFile(path), original);

    Result noSuch = run({"restore", path, dir.file("nosuch.plt").string()});
    EXPECT_EQ(noSuch.status, 3);
    EXPECT_EQ(noSuch.err, "vandrel-pilot: " + path + ": not restored: " +
                              dir.file("nosuch.plt").string() + ": No such file or directory\n");

    // A copy that is no pilot file only when asked for; a folder's path file never.
    Result damaged = run({"restore", path, damagedCopy});
    EXPECT_EQ(damaged.status, 3);
    EXPECT_EQ(damaged.err, "vandrel-pilot: " + damagedCopy +
                               ": not a pilot file; nothing restored (to restore it all the same, "
                               "give --force)\n");
    EXPECT_EQ(fixture::readFile(path), original);
    const std::string pathFile =
        (std::filesystem::path(damagedCopy).parent_path() / "pilot-path.txt").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"restore", path, pathFile},
          std::vector<std::string>{"restore", path, pathFile, "--force"}}) {
        Result refused = run(args);
        EXPECT_EQ(refused.status, 3);
        EXPECT_NE(refused.err.find("not a copy; nothing restored"), std::string::npos)
            << refused.err;
    }
    EXPECT_EQ(fixture::readFile(path), original);
    Result forced = run({"restore", path, damagedCopy, "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(fixture::readFile(path), Bytes(1000, 7));
}

TEST_F(VandrelPilot, PilotsWithOneFileNameInTwoFoldersNeverShareBackups) {
    std::filesystem::create_directories(dir.file("A"));
    std::filesystem::create_directories(dir.file("B"));
    const Bytes a = keyan();
    Bytes b = keyan();
    b[RatingOffset] = 9;
    const std::string pathA = pilot("A/KEYAN.plt", a), pathB = pilot("B/KEYAN.plt", b);
    ASSERT_EQ(run({"set", pathB, "--rank", "1"}).status, 0);
    ASSERT_EQ(run({"set", pathA, "--rank", "2"}).status, 0);
    for (int rank = 3; rank < 8; ++rank) {
        ASSERT_EQ(run({"set", pathB, "--rank", std::to_string(rank)}).status, 0);
    }

    // A's own copy comes first, then B's, each marked with its folder.
    const std::vector<std::string> listA = linesOf(run({"backups", pathA}).out);
    const std::vector<std::string> pathsA =
        pathsIn(run({"backups", pathA}).out, backupFolder().string());
    ASSERT_EQ(listA.size(), 7u);
    EXPECT_EQ(fixture::readFile(pathsA[0]), a);
    for (std::size_t i = 1; i < listA.size(); ++i) {
        EXPECT_NE(listA[i].find("  (of the pilot in " + dir.file("B").string() + ")"),
                  std::string::npos)
            << listA[i];
    }
    // Restored from its own copy, never from B's newer ones.
    ASSERT_EQ(run({"restore", pathA}).status, 0);
    EXPECT_EQ(fixture::readFile(pathA), a);
}

// B/lnk is a link to A/dir: B/lnk/.. is A, and so is the pilot that the tool changes, backs up
// and restores; B's own pilot is never given A's copies.
TEST_F(VandrelPilot, APilotReachedThroughALinkIsTheFileTheSystemOpens) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("A") / "dir");
    fs::create_directories(dir.file("B"));
    fs::create_directory_symlink(dir.file("A") / "dir", dir.file("B") / "lnk");
    const Bytes a = keyan();
    Bytes b = keyan();
    b[RatingOffset] = 9;
    const std::string pathA = pilot("A/KEYAN.plt", a), pathB = pilot("B/KEYAN.plt", b);
    const std::string roundabout = (dir.file("B") / "lnk" / ".." / "KEYAN.plt").string();

    ASSERT_EQ(run({"set", roundabout, "--rank", "8"}).status, 0);
    EXPECT_EQ(fixture::readFile(pathA)[RankOffset], 8);
    EXPECT_EQ(fixture::readFile(pathB), b);
    Result restoreB = run({"restore", pathB});
    EXPECT_EQ(restoreB.status, 3) << restoreB.out;
    EXPECT_EQ(fixture::readFile(pathB), b);
    ASSERT_EQ(run({"restore", roundabout}).status, 0);
    EXPECT_EQ(fixture::readFile(pathA), a);

    // Through a linked folder, the same pilot: one folder of copies, the newest restored.
    fs::create_directory_symlink(dir.file("A"), dir.file("link"));
    const std::string linked = (dir.file("link") / "KEYAN.plt").string();
    ASSERT_EQ(run({"set", linked, "--rank", "3"}).status, 0);
    ASSERT_EQ(run({"set", pathA, "--rank", "2"}).status, 0);
    std::set<fs::path> folders;
    for (const fs::path& copy : backupFiles()) folders.insert(copy.parent_path());
    EXPECT_EQ(folders.size(), 1u);
    ASSERT_EQ(run({"restore", linked}).status, 0);
    EXPECT_EQ(fixture::readFile(pathA)[RankOffset], 3);
}

TEST_F(VandrelPilot, ABackupThatCannotBeMadeNamesItsFolder) {
    const Bytes before = keyan();
    const std::string path = pilot("KEYAN.plt", before);
    // Where the backups folder would go, a file stands.
    fixture::writeFile(data(), {1});
    Result r = run({"set", path, "--rank", "5"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "vandrel-pilot: " + path + ": not saved: the backup could not be made in " +
                         backupFolder().string() + ": Not a directory\n");
    EXPECT_EQ(fixture::readFile(path), before);
}

// The game is the program being run: a file named as the game's program, given to the tool, is
// no sign of it.
TEST_F(VandrelPilot, AnArgumentNamedAsTheGameIsNotTheGameRunning) {
    const std::string path = pilot("XWingAlliance.exe", keyan());
    Result r = run({"set", path, "--rank", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fixture::readFile(path)[RankOffset], 5);
}

// Another program writes the total score while the set flushes its change: the set is not
// reported done, and the file keeps the other program's byte.
TEST_F(VandrelPilot, ASetIntoAFileWrittenDuringItsFlushFailsAndNamesTheBackup) {
    const Bytes before = keyan();
    const std::string path = pilot("KEYAN.plt", before);
    Result r =
        run({"set", path, "--rank", "5"},
            {std::string("LD_PRELOAD=") + VANDREL_FLUSH_SHIM, "VANDREL_SHIM_FILE=" + path,
             "VANDREL_SHIM_OFFSET=" + std::to_string(TotalScoreOffset), "VANDREL_SHIM_BYTE=77",
             // The sanitizer build's runtime need not come first for the shim.
             "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.out.empty()) << r.out;
    const std::vector<std::filesystem::path> copies = backupFiles();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(r.err, "vandrel-pilot: " + path +
                         ": not saved: KEYAN.plt was changed by another program while saving (" +
                         copies.front().string() + " holds the file as it was before)\n");
    EXPECT_EQ(fixture::readFile(copies.front()), before);
    Bytes now = before;
    now[RankOffset] = 5;
    now[TotalScoreOffset] = 77;
    EXPECT_EQ(fixture::readFile(path), now);
}

// Another program puts its own file in place while the set flushes its change: the set is not
// reported done, and names the copy of the file as it was, which it made before writing.
TEST_F(VandrelPilot, ASetIntoAFileReplacedDuringItsFlushFailsAndNamesTheBackup) {
    const Bytes before = keyan(), theirs = fixture::noisePilot(3);
    const std::string path = pilot("KEYAN.plt", before);
    const std::string incoming = pilot("incoming.plt", theirs);
    Result r =
        run({"set", path, "--rank", "5"},
            {std::string("LD_PRELOAD=") + VANDREL_FLUSH_SHIM, "VANDREL_SHIM_FILE=" + path,
             "VANDREL_SHIM_REPLACE_WITH=" + incoming, "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.out.empty()) << r.out;
    const std::vector<std::filesystem::path> copies = backupFiles();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(r.err, "vandrel-pilot: " + path +
                         ": not saved: KEYAN.plt was replaced while saving; your changes are not "
                         "in it (" +
                         copies.front().string() + " holds the file as it was before)\n");
    EXPECT_EQ(fixture::readFile(copies.front()), before);
    EXPECT_EQ(fixture::readFile(path), theirs);
}

// A pilot far larger than any (a sparse file, which takes no room) is renamed aside, not copied,
// and the restore says where it went.
TEST_F(VandrelPilot, RestoreOfAHugeDamagedPilotSaysWhereTheFileAsItWasWent) {
    const Bytes original = keyan();
    const std::string copy = pilot("copy.plt", original);
    const std::string path = pilot("KEYAN.plt", {});
    std::filesystem::resize_file(path, std::uint64_t{100} << 30);
    Result r = run({"restore", path, copy});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string kept = dir.file("KEYAN.plt.kept").string();
    EXPECT_EQ(r.out, "restored: " + path + " from " + copy +
                         "\nbackup: none, the file as it was is too large to copy; it was renamed "
                         "to " +
                         kept + "\n");
    EXPECT_EQ(std::filesystem::file_size(kept), std::uint64_t{100} << 30);
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_TRUE(backupFiles().empty());
}

// A backups folder that is a link to nothing says so, and the set writes nothing.
TEST_F(VandrelPilot, ABackupsFolderThatIsALinkToNothingIsSaidSo) {
    const Bytes before = keyan();
    const std::string path = pilot("KEYAN.plt", before);
    std::filesystem::create_directories(data() / "vandrel");
    std::filesystem::create_directory_symlink(dir.file("usb") / "backups", backupFolder());
    Result r = run({"set", path, "--rank", "5"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "vandrel-pilot: " + path + ": not saved: the backup could not be made in " +
                         backupFolder().string() + ": " + backupFolder().string() +
                         " is a link to " + (dir.file("usb") / "backups").string() +
                         ", which does not exist\n");
    EXPECT_EQ(fixture::readFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("usb")));
}

// Another writer holds the file: the set waits for it, then either writes into the file as the
// other left it or says that it could not; a change reported is a change on disk.
TEST_F(VandrelPilot, TwoSetsAtOnceNeverBothReportSuccessForOneChange) {
    const Bytes original = keyan();
    const std::string path = pilot("KEYAN.plt", original);
    auto holder = os_file::openExisting(path);
    holder->lock(os_file::LockWait);

    // Held for longer than a writer waits: nothing written, and the reason.
    Result waited = run({"set", path, "--rank", "2"});
    EXPECT_EQ(waited.status, 3);
    EXPECT_EQ(waited.err, "vandrel-pilot: " + path +
                              ": not saved: Another Vandrel process is writing this file; try "
                              "again\n");
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_TRUE(backupFiles().empty());

    // Two sets have loaded the file and wait; the holder lets go.
    const pid_t rank = spawn({"set", path, "--rank", "2"}, dir.file("rank.out"));
    const pid_t medal = spawn({"set", path, "--medal", "5"}, dir.file("medal.out"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    holder->close();
    std::map<std::string, int> status;
    for (auto [name, pid] : {std::pair{"rank", rank}, std::pair{"medal", medal}}) {
        int s = 0;
        waitpid(pid, &s, 0);
        status[name] = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    }
    EXPECT_EQ(status["rank"] + status["medal"], 3) << "one saved, the other refused";
    const Bytes now = fixture::readFile(path);
    EXPECT_EQ(now[RankOffset] == 2, status["rank"] == 0);
    EXPECT_EQ(now[MedalOffset] == 5, status["medal"] == 0);
    const std::string refused = slurp(dir.file(status["rank"] ? "rank.out.err" : "medal.out.err"));
    EXPECT_EQ(refused, "vandrel-pilot: " + path +
                           ": changed by another program while being set; nothing written\n");
}

TEST_F(VandrelPilot, ControlCharactersInPathsAndNamesCannotDriveTheTerminal) {
    Bytes named = keyan();
    fixture::setName(named, "K\x1b[2Jn\\x");
    const std::string path = pilot("evil\x1b]0;x\x07.plt", named);
    Result shown = run({"show", path});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.out.find('\x07'), std::string::npos);
    EXPECT_NE(shown.out.find("file: " + dir.path().string() + "/evil\\x1B]0;x\\x07.plt"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("name: K\\x1B[2Jn\\\\x\n"), std::string::npos) << shown.out;

    // A name that holds an escape's text is told apart from one that holds the character.
    const std::string escape = pilot("A\x1b.plt", keyan()), text = pilot("A\\x1B.plt", keyan());
    EXPECT_EQ(run({"check", escape, text}).out, dir.path().string() + "/A\\x1B.plt: ok\n" +
                                                    dir.path().string() + "/A\\\\x1B.plt: ok\n");

    // What a usage error echoes is shown in the same way.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", path, "--rank", "\x1b[2J"},
          {"set", path, "--name", "K\x1b"},
          {"set", path, "--mission", "\x1b[2J"},
          {"set", path, "--\x1b[2J"},
          {"set", path, "--name", "--\x1b[2J"},
          {"\x1b[2J", path}}) {
        Result refused = run(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.find('\x1b'), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("\\x1B"), std::string::npos) << refused.err;
    }
}

// Pilots who scored in every place, their two tables agreeing or one edited by hand: record
// gives each place, check names the place whose sums differ, and diff from a new pilot says the
// kills and assists gained in each place as it says scores.
TEST_F(VandrelPilot, KillsAndAssistsOfEveryPlaceReadByRecordCheckAndDiff) {
    struct Case {
        const char* what;
        std::size_t offset;  // a count set by hand, or none
        std::int32_t value;
        std::string problem;
        std::string azzameenNovices;  // the Azzameen kills of Novice enemies
    };
    const Case cases[] = {
        {"agreeing", 0, 0, "", "5"},
        {"an Azzameen kill by skill", SkillTablesOffset + SkillTableSize, 9,
         "Azzameen kills: 26 by craft type, 30 by the enemy's skill", "9"},
        {"a simulator assist by craft type", SimulatorAssistsOffset + 4 * 511, 2,
         "Combat simulator assists: 17 by craft type, 15 by the enemy's skill", "5"},
    };
    fixture::GamePilot fresh;
    const std::string newPilot = pilot("NEW.plt", fixture::gamePilot(fresh));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = fixture::gamePilot(fixture::everyPlace());
        if (c.offset != 0) fixture::set32(bytes, c.offset, c.value);
        const std::string path = pilot("EVERYWHERE.plt", bytes);

        Result record = run({"record", path});
        EXPECT_NE(record.out.find("\nAzzameen kills: 26, assists: 2\n"
                                  "  kills by skill: Novice " +
                                  c.azzameenNovices + ","),
                  std::string::npos)
            << record.out;
        const Json places = Json::parse(run({"record", "--json", path}).out).at(0)["places"];
        EXPECT_EQ(places[2]["place"], "Combat simulator");
        EXPECT_EQ(places[2]["kills"]["total"], 50);
        EXPECT_EQ(places[2]["kills"]["byCraftType"][1],
                  Json::parse("{\"craftType\": 511, \"count\": 20}"));

        Result check = run({"check", path});
        EXPECT_EQ(check.status, c.problem.empty() ? 0 : 1);
        EXPECT_EQ(check.out, path + ": " + (c.problem.empty() ? "ok" : c.problem) + "\n");

        Result diff = run({"diff", newPilot, path});
        EXPECT_EQ(diff.status, 1);
        for (const char* line :
             {"\nTour of Duty kills: 0 → 275\nTour of Duty kills of craft type 0: 0 → 41\n",
              "\nTour of Duty kills of Top Ace enemies: 0 → 55\nTour of Duty assists: 0 → 84\n",
              "\nAzzameen kills of craft type 512: 0 → 6\n",
              "\nCombat simulator kills: 0 → 50\n"}) {
            EXPECT_NE(diff.out.find(line), std::string::npos) << line << "\n" << diff.out;
        }
        const Json gained =
            Json::parse(run({"diff", "--json", newPilot, path}).out)["killsAndAssists"];
        ASSERT_EQ(gained.size(), 6u);
        EXPECT_EQ(gained[2],
                  Json::parse("{\"place\": \"Azzameen\", \"kind\": \"kills\", "
                              "\"before\": 0, \"after\": 26, \"byCraftType\": "
                              "[{\"craftType\": 3, \"before\": 0, \"after\": 20}, "
                              "{\"craftType\": 512, \"before\": 0, \"after\": 6}], "
                              "\"bySkill\": [{\"skill\": \"Novice\", \"before\": 0, \"after\": " +
                              c.azzameenNovices + "}, " +
                              "{\"skill\": \"Officer\", \"before\": 0, \"after\": 5}, "
                              "{\"skill\": \"Veteran\", \"before\": 0, \"after\": 5}, "
                              "{\"skill\": \"Ace\", \"before\": 0, \"after\": 5}, "
                              "{\"skill\": \"Top Ace\", \"before\": 0, \"after\": 6}]}"));
    }
}

TEST_F(VandrelPilot, DiffExitsLikeDiffAndSaysWhatDiffers) {
    const Bytes original = keyan();
    Bytes game = original;
    game[RatingOffset] = 13;
    for (int n = 8; n <= 9; ++n) game[missionStatusOffset(n)] = msCompleted;
    game[13000] ^= 1;
    fixture::set32(game, TotalScoreOffset, 70000);
    fixture::set32(game, missionRecordOffset(8) + RecordBestTime, 197);
    const std::string a = pilot("KEYAN.plt", original), b = pilot("game.plt", game);

    Result same = run({"diff", a, a});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    Result text = run({"diff", a, b});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out,
              "rating: Certified → Ace 3rd\ncurrent mission: 8 → 10\n"
              "missions 8–9: not flown → completed\ntotal score: 0 → 70 000\n"
              "mission 8 best time: 0:00 → 3:17\n1 other byte\n");
    // Counts and scores are JSON numbers; titles, statuses and times are strings.
    Result json = run({"diff", "--json", a, b});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(
        Json::parse(json.out),
        Json::parse(
            "{\"attributes\": [{\"attribute\": \"rating\", \"before\": \"Certified\", "
            "\"after\": \"Ace 3rd\"}, {\"attribute\": \"current mission\", \"before\": "
            "8, \"after\": 10}], \"missions\": [{\"first\": 8, \"last\": 9, "
            "\"before\": \"not flown\", \"after\": \"completed\"}], \"record\": [{\"attribute\": "
            "\"total score\", \"before\": 0, \"after\": 70000}, {\"attribute\": "
            "\"mission 8 best time\", \"before\": \"0:00\", \"after\": \"3:17\"}], "
            "\"killsAndAssists\": [], \"otherBytes\": 1}\n"));

    // A bare name is a backup of the first file.
    ASSERT_EQ(run({"set", a, "--rank", "6"}).status, 0);
    const std::string copy = pathsIn(run({"backups", a}).out, backupFolder().string()).at(0);
    Result fromBackup = run({"diff", a, std::filesystem::path(copy).filename().string()});
    EXPECT_EQ(fromBackup.status, 1);
    EXPECT_EQ(fromBackup.out, "rank: Lt. Commander → Lieutenant\n");

    EXPECT_EQ(run({"diff", a}).status, 2);
    Result missing = run({"diff", a, dir.file("nosuch.plt").string()});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err, "vandrel-pilot: " + dir.file("nosuch.plt").string() +
                               ": No such file or directory\n");
}

TEST_F(VandrelPilot, BackupsOfAFileThatIsNotThereNorEverWasIsAnError) {
    Result none = run({"backups", dir.file("nosuch.plt").string()});
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(none.err, "vandrel-pilot: " + dir.file("nosuch.plt").string() +
                            ": No such file or directory, and no backups of it\n");
    const std::filesystem::path loop = dir.file("loop.plt");
    std::filesystem::create_symlink(loop, loop);
    Result looped = run({"backups", loop.string()});
    EXPECT_EQ(looped.status, 3);
    EXPECT_EQ(looped.err, "vandrel-pilot: " + loop.string() +
                              ": Too many levels of symbolic links, and no backups of it\n");
    const std::string path = pilot("KEYAN.plt", keyan());
    Result empty = run({"backups", "--json", path});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "[]\n");
    // None is said, with where they will be.
    Result noCopies = run({"backups", path});
    EXPECT_EQ(noCopies.status, 0);
    EXPECT_EQ(noCopies.out, "");
    EXPECT_EQ(
        noCopies.err.rfind("vandrel-pilot: " + path +
                               ": no backups yet; set and restore make one before each change, "
                               "in " +
                               backupFolder().string() + "/KEYAN-",
                           0),
        0u)
        << noCopies.err;
    ASSERT_EQ(run({"set", path, "--medal", "0"}).status, 0);
    Result one = run({"backups", "--json", path});
    const Json copy = Json::parse(one.out).at(0);
    EXPECT_EQ(copy["origin"], "own");
    EXPECT_EQ(copy["pilotPath"], path);
    EXPECT_EQ(copy["pilot"]["name"], "Keyan");
    EXPECT_EQ(copy["pilot"]["rank"], Json::parse(R"({"value": 4, "title": "Lieutenant"})"));
}

// The command-line conventions: what each command line exits with and says first on stderr.
TEST_F(VandrelPilot, FollowsCommandLineConventions) {
    const std::string path = pilot("KEYAN.plt", keyan());
    const std::string folder = dir.file("pilots").string();
    std::filesystem::create_directories(folder);
    const std::string missing = dir.file("nosuch.plt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string firstErrLine;
    };
    const Case cases[] = {
        {{}, 2, "Usage: vandrel-pilot show [--json | --csv] FILE..."},
        {{"show", folder}, 3, "vandrel-pilot: " + folder + ": Is a directory"},
        {{"check", folder}, 3, "vandrel-pilot: " + folder + ": Is a directory"},
        {{"set", folder, "--rank", "1"}, 3, "vandrel-pilot: " + folder + ": Is a directory"},
        {{"backups", folder}, 3, "vandrel-pilot: " + folder + ": Is a directory"},
        {{"restore", folder}, 3, "vandrel-pilot: " + folder + ": Is a directory"},
        {{"diff", path, folder}, 3, "vandrel-pilot: " + folder + ": Is a directory"},
        {{"check", "/dev/null"}, 3, "vandrel-pilot: /dev/null: Is a device"},
        {{"restore", path, missing},
         3,
         "vandrel-pilot: " + path + ": not restored: " + missing + ": No such file or directory"},
        {{"set", path, "--medal", "golden wings", "--dry-run"}, 0, ""},
        {{"set", path, "--rank", "CAPT", "--dry-run"}, 0, ""},
        {{"set", path, "--rank", "lieut", "--dry-run"},
         2,
         "vandrel-pilot: --rank \"lieut\" is part of several titles; give more of one, or its "
         "number:"},
        {{"show", "--bogus", path}, 2, "vandrel-pilot: unknown option --bogus for show"},
        {{"show", "-h"}, 0, ""},
        {{"restore", path, "-V"}, 0, ""},
        {{"-V"}, 0, ""},
        {{"-v"}, 0, ""},
        {{"help"}, 0, ""},
        // -- ends the options, and a command's name after the command is a file.
        {{"show", "--", "--json"}, 3, "vandrel-pilot: --json: No such file or directory"},
        // Wherever it stands: no option after it, not even help or version.
        {{"check", path, "--", "-v"}, 3, "vandrel-pilot: -v: No such file or directory"},
        {{"check", path, "--", "-h"}, 3, "vandrel-pilot: -h: No such file or directory"},
        {{"check", path, "--", "--csv"}, 3, "vandrel-pilot: --csv: No such file or directory"},
        {{"show", path, "--", "--json"}, 3, "vandrel-pilot: --json: No such file or directory"},
        {{"show", path, "--", "--"}, 3, "vandrel-pilot: --: No such file or directory"},
        {{"diff", "show", "check"}, 3, "vandrel-pilot: show: No such file or directory"},
        {{"show", "-x", path}, 2, "vandrel-pilot: unknown option -x for show"},
        {{"find", "--csv"}, 2, "vandrel-pilot: unknown option --csv for find"},
        {{"show", "--json=1", path}, 2, "vandrel-pilot: --json takes no value"},
        {{"set", path, "--rank"}, 2, "vandrel-pilot: --rank needs a value"},
        {{"set", path, "--rank", "--mission", "3"},
         2,
         "vandrel-pilot: --rank needs a value; to use one that begins with --, write "
         "--rank=--mission"},
        {{"set", path, "--rank=Captain", "--rank", "1", "--dry-run"}, 0, ""},
        {{"set", "--dry-run", "--", path, "--name=Wedge"}, 2, "vandrel-pilot: set takes one FILE"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        const std::string first = linesOf(r.err).empty() ? "" : linesOf(r.err).front();
        EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args[0]) << " " << r.err;
        EXPECT_EQ(first, c.firstErrLine);
        if (c.status == 2) {
            // One pointer to the help, at the end.
            EXPECT_EQ(linesOf(r.err).back(), "Try 'vandrel-pilot --help'.");
            EXPECT_EQ(r.err.find("--help"), r.err.rfind("--help")) << r.err;
        }
    }
    EXPECT_EQ(fixture::readFile(path), keyan());

    // Help after a command is that command's; the version is the same wherever it is asked.
    EXPECT_EQ(
        run({"show", "-h"}).out.rfind("Usage: vandrel-pilot show [--json | --csv] FILE...\n", 0),
        0u);
    EXPECT_EQ(run({"record", "-h"})
                  .out.rfind("Usage: vandrel-pilot record [--json | --csv] FILE...\n\n"
                             "  record [--json | --csv]",
                             0),
              0u);
    EXPECT_NE(run({"set", path, "--help"}).out.find("changes only what is given"),
              std::string::npos);
    EXPECT_EQ(run({"help", "diff"}).out, run({"diff", "-h"}).out);
    for (const char* command :
         {"show", "check", "record", "set", "diff", "backups", "restore", "find"}) {
        const Result help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind("Usage: vandrel-pilot " + std::string(command) + " ", 0), 0u)
            << help.out;
    }
    EXPECT_EQ(run({"restore", path, "-V"}).out, "vandrel-pilot 1.0\n");

    // A dry run needs no right to write, and says what a save would take, before it is taken.
    {
        fixture::Unwritable locked(path);
        Result dry = run({"set", path, "--mission", "3", "--dry-run"});
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_NE(dry.out.find("\nSaving marks missions 3 to 7 as not flown"), std::string::npos)
            << dry.out;
        EXPECT_NE(dry.out.find("dry run: nothing written"), std::string::npos);
    }

    // The change is on the disk though its report could not be printed: said on stderr.
    const pid_t pid = spawn({"set", path, "--rank", "5"}, "/dev/full", dir.file("full.err"));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(slurp(dir.file("full.err")),
              "vandrel-pilot: " + path +
                  " was changed; could not print the changes: No space left on device\n");
    EXPECT_EQ(fixture::readFile(path)[RankOffset], 5);
}

// find, in a home (the test's folder) where Steam and Wine keep the game, with a folder named.
TEST_F(VandrelPilot, FindListsThePilotsWhereTheGameIsAsTextAndJson) {
    namespace fs = std::filesystem;
    const fs::path steam =
        dir.file(".local/share/Steam/steamapps/common/Star Wars X-Wing Alliance");
    const fs::path wine = dir.file(".wine/drive_c/GOG Games/Star Wars - X-Wing Alliance");
    const fs::path reviews = dir.file("reviews");
    for (const fs::path& folder : {steam, wine, reviews}) fs::create_directories(folder);
    fixture::writeFile(steam / "XWingAlliance.exe", {'M', 'Z'});
    fixture::writeFile(wine / "xwingalliance.exe", {'M', 'Z'});
    fixture::writeFile(steam / "KEYAN.plt", fixture::campaignPilot());
    fixture::writeFile(wine / "ODD.PLT", keyan());
    fixture::writeFile(reviews / "SUBMITTED.plt", keyan());

    Result text = run({"find", reviews.string()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(
        text.out,
        "Steam (Proton): " + steam.string() +
            "\n  KEYAN.plt  Tavi Rennek, Lieutenant, Marksman 2nd, mission 31 [Battle 4] "
            "Reconnaissance of Imperial Convoy\n\n"
            "Wine prefix ~/.wine: " +
            wine.string() +
            "\n  ODD.PLT  Keyan, Lieutenant, Certified, mission 8 [Joining] Deep Space Strike "
            "Evaluation\n\n"
            "Folder: " +
            reviews.string() +
            "\n  SUBMITTED.plt  Keyan, Lieutenant, Certified, mission 8 [Joining] Deep "
            "Space Strike Evaluation\n");
    EXPECT_EQ(text.err, "");

    Result json = run({"find", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    const Json objects = Json::parse(json.out);
    ASSERT_EQ(objects.size(), 2u) << json.out;
    EXPECT_EQ(objects[1],
              Json::parse("{\"file\": \"" + (wine / "ODD.PLT").string() + "\", \"gameFolder\": \"" +
                          wine.string() +
                          "\", \"source\": \"wine\", \"name\": \"Keyan\", \"rank\": {\"value\": 4, "
                          "\"title\": \"Lieutenant\"}, \"rating\": {\"value\": 3, \"title\": "
                          "\"Certified\"}, \"medal\": {\"value\": 1, \"title\": \"Kalidor "
                          "Crescent\"}, \"currentMission\": {\"number\": 8, \"title\": \"[Joining] "
                          "Deep Space Strike Evaluation\"}, \"skippedMissions\": [3, 5], "
                          "\"shadowedBy\": null}"));
    EXPECT_EQ(objects[0]["source"], "steam");

    // A broken library list is said with --verbose, and every place searched.
    fixture::writeFile(dir.file(".local/share/Steam/steamapps/libraryfolders.vdf"),
                       {'"', 'l', '"', ' ', '{', ' ', '"', '0', '"', ' ', '{', ' ', '"', 'p'});
    Result verbose = run({"find", "--verbose"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.err.find("vandrel-pilot: searched " + dir.file(".wine").string() + "\n"),
              std::string::npos)
        << verbose.err;
    EXPECT_NE(
        verbose.err.find("vandrel-pilot: skipped " +
                         dir.file(".local/share/Steam/steamapps/libraryfolders.vdf").string() +
                         ": unreadable from line 1; the libraries listed before it are "
                         "searched\n"),
        std::string::npos)
        << verbose.err;

    // A folder that is both a Wine prefix and a Steam library is searched as both.
    const fs::path both = dir.file("both");
    for (const fs::path& game :
         {both / "drive_c/Games/XWA", both / "steamapps/common/Star Wars X-Wing Alliance"}) {
        fs::create_directories(game);
        fixture::writeFile(game / "XWingAlliance.exe", {'M', 'Z'});
        fixture::writeFile(game / (game.filename().string().substr(0, 3) + ".plt"), keyan());
    }
    Result twice = run({"find", both.string()});
    EXPECT_NE(twice.out.find("  XWA.plt  Keyan"), std::string::npos) << twice.out;
    EXPECT_NE(twice.out.find("  Sta.plt  Keyan"), std::string::npos) << twice.out;
    fs::remove_all(both);

    // Nothing found: said on stderr, with the places searched, and still done.
    for (const fs::path& folder : {steam, wine, reviews}) fs::remove_all(folder);
    Result none = run({"find"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(linesOf(none.err).front(), "vandrel-pilot: no pilots found; searched:");
    EXPECT_NE(none.err.find("\n  " + dir.file(".steam/steam").string() + "\n"), std::string::npos)
        << none.err;
    // A folder that is not there is a mistake in the command line.
    Result missing = run({"find", reviews.string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "vandrel-pilot: find: " + reviews.string() +
                               ": No such file or directory; give a folder that is there\n"
                               "Try 'vandrel-pilot --help'.\n");
    // Without a home, the prefix WINEPREFIX names is searched still; with nothing to search,
    // the message says why.
    fs::create_directories(wine);
    fixture::writeFile(wine / "XWingAlliance.exe", {'M', 'Z'});
    fixture::writeFile(wine / "ODD.PLT", keyan());
    for (const char* home : {"HOME", "HOME="}) {
        Result prefix = run({"find"}, {home, "WINEPREFIX=" + dir.file(".wine").string()});
        EXPECT_EQ(prefix.out.rfind("Wine prefix " + dir.file(".wine").string() + ": ", 0), 0u)
            << home << ": " << prefix.out << prefix.err;
        Result nowhere = run({"find"}, {home});
        EXPECT_EQ(nowhere.status, 0);
        EXPECT_EQ(nowhere.err,
                  "vandrel-pilot: no pilots found; searched nothing: HOME is not set, so the "
                  "places in the home folder are not searched; name the folder that holds the "
                  "game or its pilots\n")
            << home;
    }
}

// A relative HOME names a folder wherever the tool is started: no place for the backups, which
// would be lost from the next folder. The write that needs one is refused, and says why.
TEST_F(VandrelPilot, ARelativeHomeIsNoPlaceForBackups) {
    const std::string path = pilot("KEYAN.plt", keyan());
    const Bytes before = fixture::readFile(path);
    Result set = run({"set", path, "--rank", "2"}, {"HOME=h", "XDG_DATA_HOME=share"});
    EXPECT_EQ(set.status, 3);
    EXPECT_NE(set.err.find("HOME is not an absolute path (h); set it to your home folder's full "
                           "path"),
              std::string::npos)
        << set.err;
    EXPECT_EQ(fixture::readFile(path), before);
    EXPECT_FALSE(std::filesystem::exists("h"));
    Result list = run({"backups", path}, {"HOME=h", "XDG_DATA_HOME"});
    EXPECT_EQ(list.status, 3);
    EXPECT_NE(list.err.find("HOME is not an absolute path (h)"), std::string::npos) << list.err;
}

// Every --json output is JSON that a program reads back, whatever a name or a path holds: a quote,
// a backslash, a control character, a byte of Windows-1252, a file name that is not UTF-8.
TEST_F(VandrelPilot, JsonOutputsReadBackWhateverTheNamesHold) {
    Bytes odd = keyan();
    fixture::setName(odd, std::string("Q\"\\\x01\xE9\x9D\x7F", 7));
    const std::string name = "Q\"\\\x01\xC3\xA9\xC2\x9D\x7F";  // as UTF-8
    const std::filesystem::path folder = dir.file("squadron");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Pilote \xE9 \"1\".plt").string();
    fixture::writeFile(path, odd);
    std::string hex;
    for (unsigned char c : path) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    const std::string other = pilot("KEYAN.plt", keyan());
    ASSERT_EQ(run({"set", path, "--rank", "5"}).status, 0);

    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, Json>> at;  // a JSON pointer and what is there
    };
    const Case cases[] = {
        {{"show", "--json", path},
         {{"/0/file", nullptr}, {"/0/fileBytes", hex}, {"/0/name", name}}},
        {{"record", "--json", path},
         {{"/0/file", nullptr}, {"/0/fileBytes", hex}, {"/0/name", name}}},
        {{"find", "--json", folder.string()},
         {{"/0/file", nullptr}, {"/0/fileBytes", hex}, {"/0/name", name}}},
        {{"backups", "--json", path},
         {{"/0/path", nullptr},
          {"/0/pilotPath", nullptr},
          {"/0/pilotPathBytes", hex},
          {"/0/pilot/name", name},
          {"/0/pilot/rank/value", 4}}},
        {{"diff", "--json", other, path},
         {{"/attributes/0/attribute", "name"},
          {"/attributes/0/before", "Keyan"},
          {"/attributes/0/after", name},
          {"/attributes/1/before", "Lieutenant"},
          {"/attributes/1/after", "Captain"}}},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_LE(r.status, 1) << c.args[0] << ": " << r.err;
        // No control character reaches a terminal that shows the output.
        EXPECT_EQ(r.out.find_first_of(std::string("\x01\x7F", 2)), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\xC2\x9D"), std::string::npos) << r.out;
        Json json;
        ASSERT_NO_THROW(json = Json::parse(r.out)) << r.out;
        for (const auto& [pointer, value] : c.at) {
            const Json::json_pointer where(pointer);
            EXPECT_EQ(json.contains(where) ? json[where] : Json("absent"), value)
                << c.args[0] << " " << pointer << " in " << r.out;
        }
    }
}

// find with a folder named: a prefix is searched as one, and a pilot there that cannot be read
// is said with its reason, unasked.
TEST_F(VandrelPilot, FindSearchesANamedPrefixAndSaysWhatInItCouldNotBeRead) {
    namespace fs = std::filesystem;
    const fs::path prefix = dir.file("prefixes/gog");
    const fs::path game = prefix / "drive_c/GOG Games/Star Wars - X-Wing Alliance";
    fs::create_directories(game);
    fixture::writeFile(game / "XWingAlliance.exe", {'M', 'Z'});
    fixture::writeFile(game / "KEYAN.plt", keyan());
    fixture::writeFile(game / "LOCKED.plt", keyan());
    fs::permissions(game / "LOCKED.plt", fs::perms::none);
    asOrdinaryUser = true;
    Result r = run({"find", prefix.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Wine prefix ~/prefixes/gog: " + game.string() +
                         "\n  KEYAN.plt  Keyan, Lieutenant, Certified, mission 8 [Joining] Deep "
                         "Space Strike Evaluation\n");
    EXPECT_EQ(r.err,
              "vandrel-pilot: skipped " + (game / "LOCKED.plt").string() + ": Permission denied\n");
}

TEST_F(VandrelPilot, HelpAndVersion) {
    Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: vandrel-pilot COMMAND"), std::string::npos);
    Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vandrel-pilot 1.0\n");
}

}  // namespace

// wrap: stand-in games, each a script named as the game, in a game folder with one pilot.
class Wrap : public VandrelPilot {
  protected:
    // The pilot before the flight: missions 1 to 4 flown, 10 kills, a Flight Cadet.
    static fixture::GamePilot cadet() {
        fixture::GamePilot p;
        p.rank = 1;
        p.flights = fixture::flown(1, 4);
        p.tourOfDuty.kills = {{1, 10}};
        p.tourOfDuty.assists = {{1, 2}};
        return p;
    }
    // After a mission: 5 passed, 3 kills and an assist more, a Flight Officer.
    static Bytes afterMission() {
        fixture::GamePilot p = cadet();
        p.rank = 2;
        p.flights = fixture::flown(1, 5);
        p.tourOfDuty.kills = {{1, 12}, {5, 1}};
        p.tourOfDuty.assists = {{1, 3}};
        return fixture::gamePilot(p);
    }

    Wrap() {
        std::filesystem::create_directories(game());
        fixture::writeFile(pilotPath(), fixture::gamePilot(cadet()));
        fixture::writeFile(dir.file("next.bin"), afterMission());
    }

    std::filesystem::path game() const { return dir.path() / "game"; }
    std::filesystem::path pilotPath() const { return game() / "KEYAN.plt"; }
    std::filesystem::path exe() const { return game() / "XWingAlliance.exe"; }
    std::filesystem::path log() const {
        return dir.path() / ".local" / "state" / "vandrel" / "flights.log";
    }

    // The stand-in game: `body` run by sh, with $PILOT and $NEXT set.
    void standIn(const std::string& body) const {
        {
            std::ofstream script(exe());
            script << "#!/bin/sh\nPILOT='" << pilotPath().string() << "'\nNEXT='"
                   << dir.file("next.bin").string() << "'\n"
                   << body << "\n";
        }
        std::filesystem::permissions(exe(), std::filesystem::perms::owner_all);
    }

    Result wrap(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"wrap", "--", exe().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args, {"PATH=/usr/bin:/bin"});
    }

    // The pilot's copies of a kind, by the end of their names.
    std::vector<std::filesystem::path> copies(const std::string& end) const {
        std::vector<std::filesystem::path> found;
        for (const auto& p : backupFiles()) {
            const std::string name = p.filename().string();
            if (name.size() > end.size() &&
                name.compare(name.size() - end.size(), end.size(), end) == 0)
                found.push_back(p);
        }
        return found;
    }
};

TEST_F(Wrap, EachStandInGameLeavesItsCopiesItsDebriefAndItsStatus) {
    struct Game {
        const char* what;
        std::string body;
        int status;
        std::string says;  // the line of the pilot in the debrief
        bool copiedAfter;
        bool harmed;
    };
    const Game games[] = {
        {"flies a mission", "cp \"$NEXT\" \"$PILOT\"", 0,
         "    1 mission flown, 1 passed (mission 5)\n"
         "    gained: Tour of Duty score +2 050, Tour of Duty kills +3, Tour of Duty assists +1, "
         "total score +2 050\n"
         "    rank: Flight Cadet \xE2\x86\x92 Flight Officer\n"
         "    current mission: 5 \xE2\x86\x92 6\n",
         true, false},
        {"damages the pilot", "head -c 1000 /dev/zero > \"$PILOT\"", 0,
         "    KEYAN.plt is no longer a pilot file: it has 1 000 bytes, where a pilot has "
         "152 076\n",
         true, true},
        {"breaks a sum", "printf '\\377' | dd of=\"$PILOT\" bs=1 seek=14 conv=notrunc 2>/dev/null",
         0, "    check finds what it did not before playing:\n", true, true},
        {"exits with 3", "exit 3", 3, "    not changed\n", false, false},
        {"is killed by a signal", "kill -KILL $$", 128 + 9, "    not changed\n", false, false},
        {"leaves the pilot alone", "true", 0, "    not changed\n", false, false},
    };
    const Bytes original = fixture::gamePilot(cadet());
    for (const Game& g : games) {
        SCOPED_TRACE(g.what);
        fixture::writeFile(pilotPath(), original);
        std::filesystem::remove_all(backupFolder());
        std::filesystem::remove(log());
        standIn(g.body);
        const Result r = wrap();
        EXPECT_EQ(r.status, g.status) << r.err;

        const auto before = copies("-before-playing.plt"), after = copies("-after-playing.plt");
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(fixture::readFile(before[0]), original);
        ASSERT_EQ(after.size(), g.copiedAfter ? 1u : 0u);
        if (g.copiedAfter) {
            EXPECT_EQ(fixture::readFile(after[0]), fixture::readFile(pilotPath()));
        }

        // The debrief: the flight, the pilot, what it did, the copies.
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_GE(lines.size(), 3u) << r.err;
        EXPECT_EQ(lines[0].rfind("vandrel-pilot: flight ", 0), 0u) << r.err;
        const std::string status = g.status == 137 ? "killed by SIGKILL"
                                   : g.status == 3 ? "exit 3"
                                                   : "exit 0";
        EXPECT_EQ(lines[0].substr(lines[0].size() - status.size() - 2), ": " + status);
        EXPECT_EQ(lines[1], "  pilot " + pilotPath().string());
        EXPECT_NE(r.err.find("\n" + g.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\n    before playing: " + before[0].string() + "\n"),
                  std::string::npos)
            << r.err;
        const std::string restore =
            "vandrel-pilot restore '" + pilotPath().string() + "' '" + before[0].string() + "'";
        EXPECT_EQ(r.err.find(restore) != std::string::npos, g.harmed) << r.err;

        // The log has the same entry, one a flight.
        const std::string logged = slurp(log());
        EXPECT_EQ(logged.rfind("flight ", 0), 0u);
        EXPECT_NE(logged.find("pilot " + pilotPath().string() + "\n"), std::string::npos);
        std::string unindented;
        for (const std::string& line : linesOf(g.says)) unindented += line.substr(2) + "\n";
        EXPECT_NE(logged.find(unindented), std::string::npos) << logged;

        // What it says to run puts the pilot back.
        if (g.harmed) {
            Result back = run({"restore", pilotPath().string(), before[0].string()});
            EXPECT_EQ(back.status, 0) << back.err;
            EXPECT_EQ(fixture::readFile(pilotPath()), original);
        }
    }
}

TEST_F(Wrap, PassesArgumentsAndStreamsAndKeepsEveryFlightInTheLog) {
    standIn("printf '%s|' \"$@\"; printf 'to stderr\\n' >&2; cp \"$NEXT\" \"$PILOT\"");
    Result first = wrap({"-window", "a b", "--", "--quiet"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "-window|a b|--|--quiet|");
    EXPECT_EQ(first.err.rfind("to stderr\nvandrel-pilot: flight ", 0), 0u) << first.err;

    // Quiet: nothing said of a flight that harmed nothing, and the log has it all the same. The
    // pilot as the last flight left it has its copy already.
    standIn("true");
    // Started through another program, as a launcher's chain starts it: still named by its .exe.
    Result quiet =
        run({"wrap", "--quiet", "--", "/bin/sh", exe().string()}, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(copies("-before-playing.plt").size(), 1u);
    EXPECT_EQ(copies("-after-playing.plt").size(), 1u);
    const std::string logged = slurp(log());
    std::size_t entries = 0;
    for (const std::string& line : linesOf(logged)) entries += line.rfind("flight ", 0) == 0;
    EXPECT_EQ(entries, 2u);
    const std::string last = logged.substr(logged.rfind("flight "));
    EXPECT_EQ(last.substr(0, last.find('\n')).substr(last.find(", ")),
              ", XWingAlliance.exe: exit 0");

    // The backups command says what each copy is.
    Result listed = run({"backups", pilotPath().string()});
    EXPECT_NE(listed.out.find("(after playing, "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("(before playing, "), std::string::npos) << listed.out;
    Result json = run({"backups", "--json", pilotPath().string()});
    EXPECT_EQ(Json::parse(json.out).at(0)["kind"], "after playing");

    // A game that cannot be started: said, and the status a shell gives.
    Result missing = run({"wrap", "--", (game() / "nosuch.exe").string()}, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(missing.status, 127);
    EXPECT_EQ(missing.err, "vandrel-pilot: " + (game() / "nosuch.exe").string() +
                               ": No such file or directory\n");
}

TEST_F(Wrap, TheWrapperEndedByTheLauncherPassesItOnAndStillKeepsTheFlight) {
    // The game ends at the signal as a game quit from Steam's overlay does, writing its pilot.
    standIn(
        "trap 'cp \"$NEXT\" \"$PILOT\"; exit 0' TERM HUP INT\ntouch \"$PILOT.started\"\n"
        "while :; do sleep 0.05; done");
    for (auto [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"},
                                std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        fixture::writeFile(pilotPath(), fixture::gamePilot(cadet()));
        std::filesystem::remove_all(backupFolder());
        const auto started = std::filesystem::path(pilotPath()) += ".started";
        std::filesystem::remove(started);
        const auto out = dir.file("wrap.out");
        const pid_t pid = spawn({"wrap", "--", exe().string()}, out, {}, {"PATH=/usr/bin:/bin"});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 200 && !std::filesystem::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_TRUE(std::filesystem::exists(started));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string err = slurp(std::filesystem::path(out) += ".err");
        EXPECT_NE(err.find(": exit 0, after " + std::string(name) + " to the wrapper\n"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("1 mission flown, 1 passed (mission 5)"), std::string::npos) << err;
        EXPECT_EQ(copies("-after-playing.plt").size(), 1u);
    }
}

TEST_F(Wrap, UsageNamesWhatItTakes) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"wrap"}, {"wrap", "--"}}) {
        Result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err,
                  "vandrel-pilot: wrap needs the game's command: vandrel-pilot wrap -- COMMAND "
                  "[ARG...]\nTry 'vandrel-pilot --help'.\n");
    }
    Result unknown = run({"wrap", "--loud", "--", "true"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(linesOf(unknown.err).at(0),
              "vandrel-pilot: unknown option --loud for wrap; the game's own options go after --");
    Result help = run({"wrap", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vandrel-pilot wrap [--quiet] -- COMMAND [ARG...]\n", 0), 0u);
    EXPECT_EQ(run({"help", "wrap"}).out, help.out);
}
