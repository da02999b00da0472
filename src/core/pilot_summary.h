// A pilot in one row, as a reviewer compares many: the columns that the tool's `show --csv` prints
// and that a list of pilots shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pilot_io.h"
#include "pilot_record.h"

namespace pilot_summary {

struct Summary {
    std::string name;  // the name field's bytes, Windows-1252
    int rank = 0;      // the stored values, whether or not their table has them
    int rating = 0;
    int medal = 0;
    int currentMission = 1;
    std::int32_t totalScore = 0;
    std::int32_t tourOfDutyScore = 0;
    int missionsPassed = 0;             // completed or skipped
    std::vector<std::string> problems;  // as the check words them
    // Each place's kills and assists by craft type, in the order of pilot_record::Places.
    struct Tallies {
        std::int64_t kills = 0;
        std::int64_t assists = 0;
    };
    std::array<Tallies, pilot_record::Places.size()> places{};
};

// The row of a pilot file's content; pilot_io::NotAPilotFile for content of another size.
Summary summarize(const pilot_io::Bytes& content);

// The columns of each place's kills and assists, in the order of pilot_record::Places, as the
// tool's tables name them.
inline constexpr std::array<std::string_view, 2 * pilot_record::Places.size()> TallyColumns = {
    "tourOfDutyKills", "tourOfDutyAssists", "azzameenKills",
    "azzameenAssists", "simulatorKills",    "simulatorAssists",
};

// The columns' names, as the header of the CSV names them: the kills and assists come last, so
// that the columns before them keep their places.
inline constexpr std::array<std::string_view, 10 + TallyColumns.size()> Columns = {
    "file",           "name",           "rank",          "rating",
    "medal",          "currentMission", "totalScore",    "tourOfDutyScore",
    "missionsPassed", "problems",       TallyColumns[0], TallyColumns[1],
    TallyColumns[2],  TallyColumns[3],  TallyColumns[4], TallyColumns[5],
};

// The row's cells as text (UTF-8), in the order of Columns: `file` as given, the name as the
// comparison shows it, the rank, rating and medal as their titles ("Unknown (12)" when their
// table has none), the problems as their number.
std::vector<std::string> cells(std::string_view file, const Summary& summary);
// The cells of TallyColumns for a record.
std::vector<std::string> tallyCells(const pilot_record::Record& record);

}  // namespace pilot_summary
