// Writes a sample pilot file for trying the editor without the game: a 152076-byte file with a
// name, a rank, a rating, a medal, and 22 missions done of which two were skipped.
//   make_sample OUTPUT.plt
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "os_file.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_layout.h"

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
        pilot_io::Bytes content(pilot_layout::PilotFileSize, 0);
        pilot_edit::Edit pilot;
        pilot.name = "Tavi Rennek";
        pilot.rank = 4;     // Lieutenant
        pilot.rating = 13;  // Ace 3rd
        pilot.medal = 2;    // Kalidor Crescent: Bronze Cluster
        pilot.currentMission = 23;
        auto writes = pilot_edit::plan(pilot_io::parse(content), pilot);
        // Missions 6 and 15 were skipped.
        for (int n : {6, 15}) writes.push_back({pilot_layout::missionStatusOffset(n), 2});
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
