// Stands for the bundle's editor: writes the arguments it was started with, each ended by a NUL,
// into the file "launched" beside itself, so that a test sees what a menu's launch passed. The
// file appears whole, renamed into place.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0) return 1;
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + "launched";
    const std::string partial = path + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return 1;
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, out);
    if (std::fclose(out) != 0) return 1;
    return std::rename(partial.c_str(), path.c_str()) == 0 ? 0 : 1;
}
