// Writes a sample pilot file for trying the editor without the game: a 152076-byte file with a
// name, a rank, a rating, a medal, and missions 1 to 22 done as the game leaves them: 8 and 9
// never flown, 6 and 15 skipped, the others flown and completed, with a service record whose totals
// add up, and kills and assists in the Tour of Duty and the combat simulator.
//   make_sample OUTPUT.plt
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "os_file.h"
#include "pilot_io.h"
#include "pilot_layout.h"

namespace {

void put32(pilot_io::Bytes& content, std::uint64_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        content[offset + static_cast<std::uint64_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.plt\n");
        return 2;
    }
    try {
        {
            std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
            std::vector<char> zeros(pilot_layout::PilotFileSize, 0);
            out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
            if (!out) throw std::runtime_error("cannot write the sample");
        }
        using namespace pilot_layout;
        pilot_io::Bytes content(PilotFileSize, 0);
        const std::string name = "Tavi Rennek";
        std::copy(name.begin(), name.end(), content.begin());
        content[RankOffset] = 4;     // Lieutenant
        content[RatingOffset] = 13;  // Ace 3rd
        content[MedalOffset] = 2;    // Kalidor Crescent: Bronze Cluster
        std::int32_t bestScores = 0, bonuses = 0;
        for (int n = 1; n <= 22; ++n) {
            if (n == 8 || n == 9) continue;
            const std::uint64_t record = missionRecordOffset(n);
            const bool skipped = n == 6 || n == 15;
            put32(content, record + RecordFlown, skipped ? 3 : 1 + n % 2);
            put32(content, record + RecordStatus, skipped ? msSkipped : msCompleted);
            if (skipped) continue;
            const std::int32_t score = 1500 + 110 * n, bonus = 50 * (n % 4);
            put32(content, record + RecordBestScore, score);
            put32(content, record + RecordBestTime, 180 + 23 * n);
            put32(content, record + RecordBonus, bonus);
            bestScores += score;
            bonuses += bonus;
        }
        put32(content, TourOfDutyScoreOffset, bestScores);
        put32(content, SimulatorScoreOffset, 4200);
        put32(content, TotalScoreOffset, bestScores + 4200);
        put32(content, TotalBonusOffset, bonuses);
        put32(content, LasersHitOffset, 4457);
        put32(content, LasersFiredOffset, 9172);
        put32(content, WarheadsHitOffset, 61);
        put32(content, WarheadsFiredOffset, 80);
        put32(content, CraftLostOffset, 3);
        // Kills and assists by craft type (the Tour of Duty's tables with their copies), and
        // the same counted by the enemy's skill, as the game keeps them.
        struct Tally {
            std::uint64_t offset, copy;
            int skillTable;
            std::vector<std::pair<int, std::int32_t>> byCraft;
            std::int32_t bySkill[Skills];
        };
        const Tally tallies[] = {
            {TourOfDutyKillsOffset,
             TourOfDutyKillsCopyOffset,
             0,
             {{0, 38}, {1, 64}, {5, 12}, {37, 9}},
             {40, 35, 25, 15, 8, 0}},
            {TourOfDutyAssistsOffset,
             TourOfDutyAssistsCopyOffset,
             3,
             {{1, 21}, {5, 7}},
             {10, 9, 5, 3, 1, 0}},
            {SimulatorKillsOffset, 0, 2, {{1, 4}, {5, 3}}, {2, 2, 2, 1, 0, 0}},
            {SimulatorAssistsOffset, 0, 5, {{5, 1}}, {0, 1, 0, 0, 0, 0}},
        };
        for (const Tally& t : tallies) {
            for (auto [type, count] : t.byCraft) {
                put32(content, t.offset + 4 * static_cast<std::uint64_t>(type), count);
                if (t.copy != 0)
                    put32(content, t.copy + 4 * static_cast<std::uint64_t>(type), count);
            }
            for (int skill = 0; skill < Skills; ++skill) {
                put32(content,
                      SkillTablesOffset +
                          SkillTableSize * static_cast<std::uint64_t>(t.skillTable) +
                          4 * static_cast<std::uint64_t>(skill),
                      t.bySkill[skill]);
            }
        }
        std::vector<pilot_io::ByteWrite> writes;
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] != 0) writes.push_back({i, content[i]});
        }
        auto file = os_file::openExisting(argv[1]);
        pilot_io::write(*file, writes);
        file->flush();
        file->close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
