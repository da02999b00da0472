#include "pilot_summary.h"

#include "pilot_check.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace pilot_summary {

Summary summarize(const pilot_io::Bytes& content) {
    const pilot_io::Pilot pilot = pilot_io::parse(content);
    const pilot_record::Record record = pilot_record::read(content);
    Summary s;
    s.name = pilot.name;
    s.rank = pilot.rank;
    s.rating = pilot.rating;
    s.medal = pilot.medal;
    s.currentMission = pilot.currentMission;
    s.totalScore = record.totalScore;
    s.tourOfDutyScore = record.tourOfDutyScore;
    for (const pilot_record::Mission& m : record.missions) {
        if (m.status == pilot_layout::msCompleted || m.status == pilot_layout::msSkipped) {
            ++s.missionsPassed;
        }
    }
    s.problems = pilot_check::problems(content, record);
    return s;
}

std::vector<std::string> cells(std::string_view file, const Summary& s) {
    return {std::string(file),
            pilot_diff::nameText(s.name),
            pilot_diff::rankText(s.rank),
            pilot_diff::ratingText(s.rating),
            pilot_diff::medalText(s.medal),
            std::to_string(s.currentMission),
            std::to_string(s.totalScore),
            std::to_string(s.tourOfDutyScore),
            std::to_string(s.missionsPassed),
            std::to_string(s.problems.size())};
}

}  // namespace pilot_summary
