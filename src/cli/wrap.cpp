// wrap: the game run as a launcher starts it, with a copy of each of its pilots kept before and
// after, and what the flight changed said on standard error and in the flights' log.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ascii.h"
#include "backups.h"
#include "commands.h"
#include "flights.h"
#include "options.h"
#include "os_process.h"
#include "os_system.h"
#include "output.h"

namespace cli {

namespace {

// The words before -- are wrap's; what follows, the game's command line as the launcher gave it.
Command readWrap(const std::vector<std::string>& args) {
    Command command;
    std::size_t at = 1;
    for (; at < args.size(); ++at) {
        const std::string& a = args[at];
        if (a == "--") {
            ++at;
            break;
        }
        if (a == "-h" || a == "--help") return helpOf("wrap");
        if (a == "--quiet") {
            command.quiet = true;
        } else if (a.size() > 1 && a.front() == '-') {
            throw UsageError("unknown option " + cli_text::printableText(a) +
                             " for wrap; the game's own options go after --");
        } else {
            break;
        }
    }
    command.program.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
    if (command.program.empty()) {
        throw UsageError("wrap needs the game's command: vandrel-pilot wrap -- COMMAND [ARG...]");
    }
    return command;
}

std::string statusText(const os_process::Ended& ended) {
    std::string text = ended.signal ? "killed by " + os_process::signalName(ended.signal)
                                    : "exit " + std::to_string(ended.status);
    if (ended.signalled) {
        text += ", after " + os_process::signalName(ended.signalled) + " to the wrapper";
    }
    return text;
}

// The game by its .exe among the arguments, after the programs that a launcher's chain starts with
// (Steam's runtime, Proton, Wine), else by the program; by its file name either way.
std::string gameName(const std::vector<std::string>& program) {
    std::string name = program.front();
    for (const std::string& a : program) {
        const std::size_t dot = a.size() >= 4 ? a.size() - 4 : 0;
        if (dot > 0 && ascii::sameIgnoringCase(std::string_view(a).substr(dot), ".exe")) name = a;
    }
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string workingFolder() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string() : os_file::utf8Path(here);
}

}  // namespace

namespace {

// A copy of each pilot of the game being started. Whatever happens here, the game is started:
// the player asked to play.
std::vector<flights::Before> keepBefore(const Command& command,
                                        const pilot_finder::Environment& environment,
                                        backups::Store& store, std::ostream& err) {
    std::vector<flights::Before> kept;
    try {
        const flights::Launch launch{command.program, workingFolder(),
                                     os_system::environment("SteamAppId"),
                                     os_system::environment("STEAM_COMPAT_INSTALL_PATH")};
        kept = flights::keepBefore(
            flights::pilotsOf(flights::gameFolders(launch, environment), environment), store);
        for (const flights::Before& b : kept) {
            if (!b.failure.empty()) {
                err << "vandrel-pilot: " << shown(b.path)
                    << ": the copy before playing could not be made (" << b.failure
                    << "); the game starts all the same\n";
            }
        }
    } catch (const std::exception& e) {
        err << "vandrel-pilot: the pilots could not be kept before playing (" << e.what()
            << "); the game starts all the same\n";
    }
    err.flush();
    return kept;
}

// The flight in the log, then in the debrief on standard error. The log first: a launcher that
// closed its end of standard error ends the wrapper at the first line written there.
void tell(const flights::Flight& flight, const pilot_finder::Environment& environment,
          bool worthSaying, std::ostream& err) {
    std::string logFailure;
    try {
        const std::optional<std::string> log = flights::logPath(environment);
        if (!log) throw std::runtime_error("the environment names no folder for it");
        flights::log(*log, flight);
    } catch (const os_file::FileError& e) {
        logFailure = shown(e.path()) + ": " + e.what();
    } catch (const std::exception& e) {
        logFailure = e.what();
    }
    if (worthSaying) {
        const std::vector<std::string> lines =
            flights::debrief(flight, [](const std::string& path) { return shown(path); });
        for (std::size_t i = 0; i < lines.size(); ++i) {
            err << (i == 0 ? "vandrel-pilot: " : "  ") << lines[i] << "\n";
        }
    }
    if (!logFailure.empty())
        err << "vandrel-pilot: the flight could not be logged: " << logFailure << "\n";
}

}  // namespace

int wrap(const Command& command, std::ostream& /*out*/, std::ostream& err) {
    const pilot_finder::Environment environment = pilot_finder::Environment::ofThisProcess();
    backups::Store store(backups::Environment::ofThisProcess());
    flights::Flight flight;
    flight.program = gameName(command.program);
    const std::vector<flights::Before> kept = keepBefore(command, environment, store, err);

    flight.started = std::chrono::system_clock::now();
    os_process::Ended ended;
    try {
        ended = os_process::run(command.program);
    } catch (const os_process::NotStarted& e) {
        err << "vandrel-pilot: " << cli_text::printableText(command.program.front()) << ": "
            << e.what() << "\n";
        return e.notFound ? 127 : 126;
    }
    flight.ended = std::chrono::system_clock::now();
    flight.status = statusText(ended);

    bool worthSaying = !command.quiet;
    for (const flights::Before& b : kept) {
        flight.pilots.push_back(flights::afterFlight(b, store));
        const flights::PilotFlight& p = flight.pilots.back();
        if (p.harmed() || !p.failure.empty() || !b.failure.empty()) worthSaying = true;
    }
    tell(flight, environment, worthSaying, err);
    return ended.exitStatus();
}

namespace {

constexpr Option WrapOptions[] = {{"--quiet"}};

}  // namespace

extern const CommandEntry WrapCommand = {
    "wrap",
    "runs the game as a launcher starts it, keeping its pilots before and after",
    WrapOptions,
    "[--quiet] -- COMMAND [ARG...]",
    "runs COMMAND, the game as a launcher starts it, with its\n"
    "arguments, standard streams, working folder and environment,\n"
    "and exits with its status (128 + the signal that ended it);\n"
    "keeps a copy of each of the game's pilots before, and of each\n"
    "one the game changed after, and says what the flight changed\n"
    "and any pilot it damaged, with the command that puts it back,\n"
    "on standard error and in the flights' log. The game folder is\n"
    "that of the .exe among the arguments, or the working folder,\n"
    "or Steam's folder of the game, or else every game folder find\n"
    "knows. SIGINT, SIGTERM and SIGHUP are passed on to COMMAND;\n"
    "--quiet leaves standard error only a damaged pilot or a copy\n"
    "that could not be made. In Steam: vandrel-pilot wrap -- %command%\n",
    nullptr,
    wrap,
    readWrap,
};

}  // namespace cli
