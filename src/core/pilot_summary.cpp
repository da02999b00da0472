#include "pilot_summary.h"

#include "pilot_check.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace pilot_summary {

namespace {

using Places = std::array<Summary::Tallies, pilot_record::Places.size()>;

Places talliesOf(const pilot_record::Record& record) {
    Places places{};
    for (pilot_record::Place place : pilot_record::Places) {
        const pilot_record::PlaceRecord& scored = record.at(place);
        places[static_cast<std::size_t>(place)] = {scored.kills.total(), scored.assists.total()};
    }
    return places;
}

void addTallies(const Places& places, std::vector<std::string>& cells) {
    for (const Summary::Tallies& t : places) {
        cells.push_back(std::to_string(t.kills));
        cells.push_back(std::to_string(t.assists));
    }
}

}  // namespace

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
    s.places = talliesOf(record);
    return s;
}

std::vector<std::string> cells(std::string_view file, const Summary& s) {
    std::vector<std::string> row = {std::string(file),
                                    pilot_diff::nameText(s.name),
                                    pilot_diff::rankText(s.rank),
                                    pilot_diff::ratingText(s.rating),
                                    pilot_diff::medalText(s.medal),
                                    std::to_string(s.currentMission),
                                    std::to_string(s.totalScore),
                                    std::to_string(s.tourOfDutyScore),
                                    std::to_string(s.missionsPassed),
                                    std::to_string(s.problems.size())};
    addTallies(s.places, row);
    return row;
}

std::vector<std::string> tallyCells(const pilot_record::Record& record) {
    std::vector<std::string> cells;
    addTallies(talliesOf(record), cells);
    return cells;
}

}  // namespace pilot_summary
