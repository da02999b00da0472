#include "pilot_check.h"

#include <cstdint>

#include "cp1252.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace pilot_check {

using namespace pilot_layout;

namespace {

void notInTable(std::vector<std::string>& found, const char* what, int value, std::size_t size) {
    if (value < 0 || static_cast<std::size_t>(value) >= size) {
        found.push_back(std::string(what) + " " + std::to_string(value) +
                        " is not in its table (0 to " + std::to_string(size - 1) + ")");
    }
}

void notTheSum(std::vector<std::string>& found, const std::string& total, std::int64_t value,
               const std::string& parts, std::int64_t sum) {
    if (value != sum) {
        found.push_back("the " + total + " " + pilot_diff::groupedSigned(value) +
                        " is not the sum of " + parts + ", " + pilot_diff::groupedSigned(sum));
    }
}

void moreHits(std::vector<std::string>& found, const char* what, std::int32_t hit,
              std::int32_t fired) {
    if (hit > fired) {
        found.push_back(std::string(what) + " hits " + pilot_diff::groupedSigned(hit) +
                        " are more than the shots fired, " + pilot_diff::groupedSigned(fired));
    }
}

// The game writes each table and its copy alike: a count that differs was changed by hand.
void notItsCopy(std::vector<std::string>& found, const std::string& what,
                const pilot_record::CraftCounts& counts, const pilot_record::CraftCounts& copy) {
    for (std::size_t type = 0; type < counts.size(); ++type) {
        if (counts[type] != copy[type]) {
            found.push_back(what + " of craft type " + std::to_string(type) + ": " +
                            pilot_diff::groupedSigned(counts[type]) + ", its copy " +
                            pilot_diff::groupedSigned(copy[type]));
        }
    }
}

// The game counts each kill and assist twice, by the craft's type and by the enemy's skill: sums
// that differ mean one table was changed and not the other.
void notCountedAlike(std::vector<std::string>& found, const pilot_record::Record& r) {
    for (pilot_record::Place place : pilot_record::Places) {
        for (pilot_record::Kind kind : pilot_record::Kinds) {
            const pilot_record::Tally& tally = r.at(place).of(kind);
            const std::int64_t byCraft = tally.total(), bySkill = tally.totalBySkill();
            if (byCraft == bySkill) continue;
            found.push_back(std::string(pilot_record::placeText(place)) + " " +
                            std::string(pilot_record::kindText(kind)) + ": " +
                            pilot_diff::groupedSigned(byCraft) + " by craft type, " +
                            pilot_diff::groupedSigned(bySkill) + " by the enemy's skill");
        }
    }
}

}  // namespace

std::vector<std::string> problems(const pilot_io::Bytes& content) {
    return problems(content, pilot_record::read(content));
}

std::vector<std::string> problems(const pilot_io::Bytes& content, const pilot_record::Record& r) {
    std::vector<std::string> found;
    const pilot_io::Pilot p = pilot_io::parse(content);
    if (p.name.empty()) found.push_back("the name field holds no name");
    for (char byte : p.name) {
        if (cp1252::isControl(cp1252::toUnicode(static_cast<std::uint8_t>(byte)))) {
            found.push_back("the name holds the control character " +
                            std::to_string(static_cast<std::uint8_t>(byte)));
            break;
        }
    }
    notInTable(found, "rank", p.rank, RankTitles.size());
    notInTable(found, "rating", p.rating, RatingTitles.size());
    notInTable(found, "medal", p.medal, MedalTitles.size());
    for (int n = 1; n <= MissionSlots; ++n) {
        const int status = content[missionStatusOffset(n)];
        if (status != msNotCompleted && status != msCompleted && status != msSkipped) {
            // Built in place: a damaged file may have a line for every mission.
            std::string& line = found.emplace_back("mission ");
            line.reserve(40);
            line += std::to_string(n);
            line += " has status ";
            line += std::to_string(status);
            line += " (0, 1 or 2 expected)";
        }
    }

    std::int64_t bestScores = 0, bonuses = 0;
    for (const pilot_record::Mission& m : r.missions) {
        bestScores += m.bestScore;
        bonuses += m.bonus;
    }
    notTheSum(found, "total score", r.totalScore, "the Tour of Duty, Azzameen and Simulator scores",
              std::int64_t{r.tourOfDutyScore} + r.azzameenScore + r.simulatorScore);
    notTheSum(found, "Tour of Duty score", r.tourOfDutyScore, "the missions' best scores",
              bestScores);
    notTheSum(found, "total bonus", r.totalBonus, "the missions' bonuses", bonuses);
    moreHits(found, "laser", r.lasersHit, r.lasersFired);
    moreHits(found, "warhead", r.warheadsHit, r.warheadsFired);
    const pilot_record::PlaceRecord& tour = r.at(pilot_record::Place::TourOfDuty);
    notItsCopy(
        found, "Tour of Duty kills", tour.kills.byCraft,
        pilot_record::craftCountsAt(content, TourOfDutyKillsCopyOffset, TourOfDutyCraftTypes));
    notItsCopy(
        found, "Tour of Duty assists", tour.assists.byCraft,
        pilot_record::craftCountsAt(content, TourOfDutyAssistsCopyOffset, TourOfDutyCraftTypes));
    notCountedAlike(found, r);
    return found;
}

}  // namespace pilot_check
