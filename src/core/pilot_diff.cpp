#include "pilot_diff.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cp1252.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace pilot_diff {

using namespace pilot_layout;

namespace {

const char* const Arrow = "\xE2\x86\x92";   // →
const char* const EnDash = "\xE2\x80\x93";  // –
const char* const Space = " ";              // between thousands

template <std::size_t N>
std::string titleText(const std::array<std::string_view, N>& table, int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        const std::string_view title = table[static_cast<std::size_t>(value)];
        std::string text = cp1252::toUtf8(cp1252::decode(title));
        // A title that several values share ("Reserved Rating") is told apart by its value.
        if (std::count(table.begin(), table.end(), title) > 1) {
            text += " (" + std::to_string(value) + ")";
        }
        return text;
    }
    return unknownEntry(value);
}

std::string missionsLabel(int first, int last, const char* between) {
    return first == last ? "mission " + std::to_string(first)
                         : "missions " + std::to_string(first) + between + std::to_string(last);
}

// The 32-bit fields of each mission's record but its status, which the mission ranges tell.
struct MissionField {
    const char* name;
    std::uint64_t offset;
    std::int32_t pilot_record::Mission::*value;
    bool isTime;
};
constexpr MissionField kMissionFields[] = {
    {"flown", RecordFlown, &pilot_record::Mission::flown, false},
    {"best score", RecordBestScore, &pilot_record::Mission::bestScore, false},
    {"best time", RecordBestTime, &pilot_record::Mission::bestTimeSeconds, true},
    {"bonus", RecordBonus, &pilot_record::Mission::bonus, false},
};

// The bytes that the comparison names: the attributes', the service record's and the tallies'.
const std::vector<bool>& namedOffsets() {
    static const std::vector<bool> offsets = [] {
        std::vector<bool> named(PilotFileSize);
        auto field = [&named](std::uint64_t offset, std::size_t width) {
            for (std::size_t i = 0; i < width; ++i)
                named[static_cast<std::size_t>(offset) + i] = true;
        };
        field(NameOffset, NameLength);
        field(RankOffset, 1);
        field(RatingOffset, 1);
        field(MedalOffset, 1);
        for (const pilot_record::Field& f : pilot_record::pilotFields()) field(f.offset, 4);
        for (int n = 1; n <= MissionSlots; ++n) {
            field(missionStatusOffset(n), 1);
            for (const MissionField& f : kMissionFields)
                field(missionRecordOffset(n) + f.offset, 4);
        }
        for (pilot_record::Place place : pilot_record::Places) {
            for (pilot_record::Kind kind : pilot_record::Kinds) {
                const pilot_record::Tables at = pilot_record::tablesOf(place, kind);
                field(at.byCraftOffset, 4 * static_cast<std::size_t>(at.craftTypes));
                field(at.bySkillOffset, SkillTableSize);
            }
        }
        return named;
    }();
    return offsets;
}

void compareRecords(const pilot_record::Record& a, const pilot_record::Record& b,
                    std::vector<Change>& out) {
    for (const pilot_record::Field& f : pilot_record::pilotFields()) {
        const std::int32_t x = a.*f.value, y = b.*f.value;
        if (x != y) out.push_back({f.name, std::to_string(x), std::to_string(y), true});
    }
    for (int n = 1; n <= MissionSlots; ++n) {
        auto mission = [n] { return "mission " + std::to_string(n) + " "; };
        const pilot_record::Mission& m = a.missions[static_cast<std::size_t>(n - 1)];
        const pilot_record::Mission& k = b.missions[static_cast<std::size_t>(n - 1)];
        for (const MissionField& f : kMissionFields) {
            const std::int32_t x = m.*f.value, y = k.*f.value;
            if (x == y) continue;
            out.push_back({mission() + f.name,
                           f.isTime ? pilot_record::timeText(x) : std::to_string(x),
                           f.isTime ? pilot_record::timeText(y) : std::to_string(y), !f.isTime});
        }
    }
}

// The counts of `before` and `after` that differ, by their index.
template <typename Counts>
std::vector<CountChange> countChanges(const Counts& before, const Counts& after) {
    std::vector<CountChange> changes;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] != after[i]) changes.push_back({static_cast<int>(i), before[i], after[i]});
    }
    return changes;
}

void compareTallies(const pilot_record::Record& a, const pilot_record::Record& b,
                    std::vector<TallyChange>& out) {
    for (pilot_record::Place place : pilot_record::Places) {
        for (pilot_record::Kind kind : pilot_record::Kinds) {
            const pilot_record::Tally& x = a.at(place).of(kind);
            const pilot_record::Tally& y = b.at(place).of(kind);
            TallyChange change{place,
                               kind,
                               x.total(),
                               y.total(),
                               countChanges(x.byCraft, y.byCraft),
                               countChanges(x.bySkill, y.bySkill)};
            if (!change.byCraft.empty() || !change.bySkill.empty())
                out.push_back(std::move(change));
        }
    }
}

// The bytes that differ in [from, from + count) and that no attribute, mission or record field
// names. A pilot and its save or its backup differ in a few bytes: equal halves are passed over
// whole.
std::size_t otherBytesIn(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                         std::size_t count) {
    if (std::memcmp(a + from, b + from, count) == 0) return 0;
    if (count > 64) {
        const std::size_t half = count / 2;
        return otherBytesIn(a, b, from, half) + otherBytesIn(a, b, from + half, count - half);
    }
    const std::vector<bool>& named = namedOffsets();
    std::size_t other = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (a[i] != b[i] && !named[i]) ++other;
    }
    return other;
}

}  // namespace

const TallyChange* Difference::tally(pilot_record::Place place, pilot_record::Kind kind) const {
    for (const TallyChange& t : tallies) {
        if (t.place == place && t.kind == kind) return &t;
    }
    return nullptr;
}

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += Space;
        out += digits[i];
    }
    return out;
}

std::string groupedSigned(std::int64_t n) {
    // Its magnitude as unsigned, so that the smallest number has one too.
    const std::uint64_t magnitude =
        n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
    std::string text = grouped(magnitude);
    if (n < 0) text.insert(text.begin(), '-');
    return text;
}

std::string unknownEntry(int value) {
    return std::string(UnknownTitle) + " (" + std::to_string(value) + ")";
}

std::string rankText(int value) { return titleText(RankTitles, value); }
std::string ratingText(int value) { return titleText(RatingTitles, value); }
std::string medalText(int value) { return titleText(MedalTitles, value); }

std::string nameText(const std::string& cp1252Bytes) {
    std::string out;
    for (char byte : cp1252Bytes) {
        const char32_t c = cp1252::toUnicode(static_cast<std::uint8_t>(byte));
        if (cp1252::isControl(c)) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if (c == U'\\') {
            out += "\\\\";
        } else {
            out += cp1252::toUtf8(std::u32string(1, c));
        }
    }
    return out;
}

Difference compare(const pilot_io::Bytes& before, const pilot_io::Bytes& after) {
    const pilot_io::Pilot a = pilot_io::parse(before), b = pilot_io::parse(after);
    Difference d;
    auto add = [&](const char* what, std::string x, std::string y, bool numbers = false) {
        if (x != y) d.attributes.push_back({what, std::move(x), std::move(y), numbers});
    };
    add("name", nameText(a.name), nameText(b.name));
    add("rank", rankText(a.rank), rankText(b.rank));
    add("rating", ratingText(a.rating), ratingText(b.rating));
    add("medal", medalText(a.medal), medalText(b.medal));
    add("current mission", std::to_string(a.currentMission), std::to_string(b.currentMission),
        true);
    add("skips used", std::to_string(a.skippedMissions.size()),
        std::to_string(b.skippedMissions.size()), true);

    for (int n = 1; n <= MissionSlots; ++n) {
        const std::uint8_t x = before[missionStatusOffset(n)], y = after[missionStatusOffset(n)];
        if (x == y) continue;
        MissionRange range{n, n, pilot_record::statusText(x), pilot_record::statusText(y)};
        if (!d.missions.empty()) {
            MissionRange& last = d.missions.back();
            if (last.last == n - 1 && last.before == range.before && last.after == range.after) {
                last.last = n;
                continue;
            }
        }
        d.missions.push_back(range);
    }

    const pilot_record::Record x = pilot_record::read(before), y = pilot_record::read(after);
    compareRecords(x, y, d.record);
    compareTallies(x, y, d.tallies);
    const std::size_t size = std::min(before.size(), after.size());
    d.otherBytes = otherBytesIn(before.data(), after.data(), 0, size);
    return d;
}

namespace {

// A count or score as a reader is shown it: "-70000" as "-70 000"; anything else as it is.
std::string readable(const Change& c, const std::string& value) {
    return c.numbers ? groupedSigned(std::stoll(value)) : value;
}

std::string changeLine(const Change& c) {
    return c.attribute + ": " + readable(c, c.before) + " " + Arrow + " " + readable(c, c.after);
}

std::string countLine(const std::string& what, std::int64_t before, std::int64_t after) {
    return what + ": " + groupedSigned(before) + " " + Arrow + " " + groupedSigned(after);
}

// "Tour of Duty kills: 275 → 280", then a line for each count by craft type and by skill that
// differs.
void tallyLines(const TallyChange& t, std::vector<std::string>& out) {
    const std::string what = std::string(pilot_record::placeText(t.place)) + " " +
                             std::string(pilot_record::kindText(t.kind));
    if (t.before != t.after) out.push_back(countLine(what, t.before, t.after));
    for (const CountChange& c : t.byCraft) {
        out.push_back(
            countLine(what + " of craft type " + std::to_string(c.index), c.before, c.after));
    }
    for (const CountChange& c : t.bySkill) {
        const std::string_view skill = SkillTitles[static_cast<std::size_t>(c.index)];
        out.push_back(
            countLine(what + " of " + std::string(skill) + " enemies", c.before, c.after));
    }
}

}  // namespace

std::vector<std::string> lines(const Difference& difference) {
    std::vector<std::string> out;
    for (const Change& c : difference.attributes) out.push_back(changeLine(c));
    for (const MissionRange& m : difference.missions) {
        out.push_back(missionsLabel(m.first, m.last, EnDash) + ": " + m.before + " " + Arrow + " " +
                      m.after);
    }
    for (const Change& c : difference.record) out.push_back(changeLine(c));
    for (const TallyChange& t : difference.tallies) tallyLines(t, out);
    if (difference.otherBytes > 0) {
        out.push_back(grouped(difference.otherBytes) +
                      (difference.otherBytes == 1 ? " other byte" : " other bytes"));
    }
    return out;
}

std::string summary(const Difference& difference) {
    std::vector<std::string> named = lines(difference);
    if (difference.otherBytes > 0) named.pop_back();
    std::string text;
    for (const std::string& line : named) text += (text.empty() ? "" : "; ") + line;
    if (difference.otherBytes > 0) {
        text += (text.empty() ? "" : ", and ") + grouped(difference.otherBytes) +
                (difference.otherBytes == 1 ? " other byte" : " other bytes") +
                " of the file that Vandrel does not show";
    }
    return text;
}

namespace {

// "4 to 7, 10 and 12": the runs of missions 1 to 73 for which `in` holds.
template <typename In>
std::string missionRuns(In in, int& count) {
    std::vector<std::string> runs;
    int first = 0;
    count = 0;
    auto endRun = [&](int last) {
        if (first == 0) return;
        runs.push_back(first == last ? std::to_string(first)
                                     : std::to_string(first) + " to " + std::to_string(last));
        first = 0;
    };
    for (int n = 1; n <= MissionSlots; ++n) {
        if (in(n)) {
            if (first == 0) first = n;
            ++count;
        } else {
            endRun(n - 1);
        }
    }
    endRun(MissionSlots);
    std::string list;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    }
    return list;
}

bool passed(std::uint8_t status) { return status == msCompleted || status == msSkipped; }

}  // namespace

std::optional<std::string> lostProgress(const pilot_io::Bytes& before, const pilot_io::Bytes& after,
                                        Tense tense) {
    auto status = [](const pilot_io::Bytes& content, int n) {
        return content[missionStatusOffset(n)];
    };
    // The missions that were passed and become not flown.
    int count = 0, skipped = 0;
    const std::string list = missionRuns(
        [&](int n) { return passed(status(before, n)) && status(after, n) == msNotCompleted; },
        count);
    if (count == 0) return std::nullopt;
    for (int n = 1; n <= MissionSlots; ++n) {
        skipped += status(before, n) == msSkipped && status(after, n) == msNotCompleted;
    }

    const char* missions = count == 1 ? "mission " : "missions ";
    std::string text =
        tense == Tense::Asking
            ? "Saving marks " + (missions + list) + " as not flown"
            : "Saved: " + (missions + list) + (count == 1 ? " is" : " are") + " now not flown";
    if (skipped == 1) {
        text += count == 1 ? ", a skipped one, which " : ", the skipped one among them, which ";
        text += tense == Tense::Asking ? "then no longer counts" : "no longer counts";
        text += " as a skip used";
    } else if (skipped > 1) {
        text += ", the " + std::to_string(skipped) + " skipped ones among them, which ";
        text += tense == Tense::Asking ? "then no longer count" : "no longer count";
        text += " as skips used";
    }
    // A hole before the chosen mission is marked completed, or the pilot would be at an earlier
    // one.
    int holes = 0;
    const std::string filled = missionRuns(
        [&](int n) { return !passed(status(before, n)) && status(after, n) == msCompleted; },
        holes);
    if (holes > 0) {
        const char* which = holes == 1 ? "mission " : "missions ";
        text += tense == Tense::Asking ? ", and marks " + (which + filled) + " completed"
                                       : ", and " + (which + filled) +
                                             (holes == 1 ? " is" : " are") + " now completed";
        text += " so that the pilot is at mission " +
                std::to_string(pilot_io::parse(after).currentMission);
    }
    return text + ".";
}

}  // namespace pilot_diff
