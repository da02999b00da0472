// show: what a pilot holds, as text, JSON or a CSV row.
#include <string>
#include <vector>

#include "commands.h"
#include "csv.h"
#include "output.h"
#include "pilot_layout.h"
#include "pilot_summary.h"

namespace cli {

using namespace pilot_layout;
using pilot_io::Pilot;

namespace {

void showText(const std::string& path, const Pilot& p, std::ostream& out) {
    out << "file: " << shown(path) << "\n"
        << "name: " << cli_text::printable(p.name) << "\n"
        << "rank: " << valueText(RankTitles, p.rank) << "\n"
        << "rating: " << valueText(RatingTitles, p.rating) << "\n"
        << "medal: " << valueText(MedalTitles, p.medal) << "\n"
        << "current mission: " << missionText(p.currentMission) << "\n"
        << "skipped missions: " << missionsText(p.skippedMissions) << "\n";
}

Json showJson(const std::string& path, const Pilot& p) {
    Json json = Json::object();
    cli_text::addPath(json, "file", path);
    addPilot(json, p);
    return json;
}

// A header, then a row for each pilot that can be read; the others are reported on `err`.
int showCsv(const Command& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    out << csv::record(
        std::vector<std::string>(pilot_summary::Columns.begin(), pilot_summary::Columns.end()));
    for (const std::string& path : command.files) {
        try {
            out << csv::record(
                pilot_summary::cells(shown(path), pilot_summary::summarize(readPilot(path))));
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    return status;
}

}  // namespace

int show(const Command& command, std::ostream& out, std::ostream& err) {
    if (command.csv) return showCsv(command, out, err);
    return eachFile(
        command, out, err, [](const std::string& path) { return pilot_io::parse(readPilot(path)); },
        showText, showJson);
}

namespace {

constexpr Option ShowOptions[] = {{"--json"}, {"--csv"}};

Command readShow(const Words& words) {
    Command command;
    jsonOrCsv(words, command, "show");
    if (words.operands.empty()) throw UsageError("show needs at least one FILE");
    command.files = words.operands;
    return command;
}

}  // namespace

extern const CommandEntry ShowCommand = {
    "show",
    "name, rank, rating, medal and missions, as text, JSON or CSV",
    ShowOptions,
    "[--json | --csv] FILE...",
    "name, rank, rating, medal, current mission, skipped missions;\n"
    "--csv: a row for each pilot with its scores, missions passed\n"
    "and the number of problems that check finds\n",
    readShow,
    show,
};

}  // namespace cli
