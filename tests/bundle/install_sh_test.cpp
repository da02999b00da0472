// The portable bundle's install.sh, run as a player runs it, on copies of a folder laid out as the
// bundle is (by the bundle's own CMake script), in a home of the test's own: it writes what it
// says it writes, a menu can start what it wrote, and --uninstall takes away only what is its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string AppId = "io.github.vandrel.Vandrel";

// What install.sh writes, below the data folder.
std::span<const std::string> writtenFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> v{"applications/" + AppId + ".desktop",
                                   "bash-completion/completions/vandrel-pilot"};
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const std::string side = std::to_string(size);
            v.push_back("icons/hicolor/" + side + "x" + side + "/apps/vandrel.png");
        }
        return v;
    }();
    return files;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr together, as a terminal shows them
};

// Runs `argv` in `cwd` with exactly `env`.
Outcome run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const fs::path& cwd) {
    std::vector<std::string> envText;
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        if (chdir(cwd.c_str()) == 0) execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    Outcome result;
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;) {
        result.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Every file, folder and link below `top` (links not followed): its path, and what it is and
// holds.
using Listing = std::map<std::string, std::string>;
Listing listing(const fs::path& top) {
    Listing list;
    if (!fs::exists(fs::symlink_status(top))) return list;
    for (const auto& item : fs::recursive_directory_iterator(top)) {
        const std::string name = item.path().lexically_relative(top).string();
        const fs::file_status s = fs::symlink_status(item.path());
        if (fs::is_symlink(s)) {
            list[name] = "link to " + fs::read_symlink(item.path()).string();
        } else if (fs::is_directory(s)) {
            list[name] = "folder";
        } else {
            list[name] = "file: " + readAll(item.path());
        }
    }
    return list;
}

std::string tool(const char* name) {
    for (const char* dir : {"/usr/bin/", "/bin/"}) {
        if (access((std::string(dir) + name).c_str(), X_OK) == 0) return std::string(dir) + name;
    }
    return {};
}

// A scratch folder with a home in it and copies of the bundle's folder unpacked beside it.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "vandrel-install-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(home());
        fs::create_directories(root_ / "copies");
        fs::create_directories(root_ / "gio-home");
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root() const { return root_; }
    fs::path home() const { return root_ / "home"; }

    // All that a player has: the scratch folder but for the copies and gio's own home.
    Listing world() const {
        Listing all = listing(root_);
        std::erase_if(all, [](const auto& item) {
            return item.first.starts_with("copies") || item.first.starts_with("gio-home");
        });
        return all;
    }

    // A copy of the bundle's folder named `name`, its editor the given program.
    fs::path unpack(const std::string& name, const fs::path& editor = VANDREL_LAUNCHED_PROGRAM) {
        const fs::path folder = root_ / "copies" / name;
        fs::copy(VANDREL_BUNDLE_TREE, folder, fs::copy_options::recursive);
        fs::copy_file(editor, folder / "vandrel");
        fs::copy_file(VANDREL_LAUNCHED_PROGRAM, folder / "vandrel-pilot");
        return folder;
    }

    Outcome install(const fs::path& folder, const std::map<std::string, std::string>& env,
                    bool uninstall = false) const {
        std::vector<std::string> argv{tool("bash"), (folder / "install.sh").string()};
        if (uninstall) argv.push_back("--uninstall");
        return run(argv, env, home());
    }

    // What the menu of a GLib desktop (GNOME, Xfce) does with the entry: starts it on `pilot`;
    // returns what the program was started with.
    std::string launch(const fs::path& entry, const fs::path& folder, const fs::path& pilot) {
        fs::remove(folder / "launched");
        const Outcome r =
            run({tool("gio"), "launch", entry.string(), pilot.string()},
                {{"HOME", (root_ / "gio-home").string()}, {"PATH", "/usr/bin:/bin"}}, root_);
        if (r.status != 0) return "gio launch failed: " + r.output;
        for (int i = 0; i < 100 && !fs::exists(folder / "launched"); ++i) usleep(20000);
        return readAll(folder / "launched");
    }

  private:
    fs::path root_;
};

enum class DataHome { Unset, Empty, Relative, Absolute };

void showValue(DataHome d, std::ostream& os) {
    constexpr std::array names{"XDG_DATA_HOME unset", "XDG_DATA_HOME empty",
                               "XDG_DATA_HOME relative", "XDG_DATA_HOME absolute"};
    os << names[static_cast<std::size_t>(d)];
}

// A folder name of a few pieces, from those a menu entry must quote or escape, and plain ones.
std::string folderName() {
    const auto parts = *rc::gen::container<std::vector<std::string>>(
        static_cast<std::size_t>(*rc::gen::inRange(1, 6)),
        rc::gen::element<std::string>("vandrel-1.0", "a", " ", "\"", "'", "$", "$HOME", "%", "%20",
                                      "%f", "`id`", "\\", "\n", "\t", "=", ";", "#", "~", "*",
                                      "\xc3\xbc"));
    std::string name;
    for (const auto& p : parts) name += p;
    return name;
}

}  // namespace

// A player unpacks one or two copies (an upgrade unpacks the new one beside the old), with
// XDG_DATA_HOME unset, empty, relative or absolute, and links of theirs at some of the paths
// install.sh writes. Each install writes exactly its files, in the data folder it names, through
// no link; a GLib menu and desktop-file-validate take the entry it wrote and start its own
// program with the pilot; the first copy's --uninstall, once the second has installed, removes
// nothing; the last --uninstall leaves the home as it was (the links replaced by the install).
RC_GTEST_PROP(InstallSh, InstallsWhatItSaysAndTakesAwayOnlyItsOwn, ()) {
    if (tool("gio").empty() || tool("desktop-file-validate").empty()) {
        RC_FAIL(
            "gio and desktop-file-validate are needed: apt-get install libglib2.0-bin "
            "desktop-file-utils");
    }
    const std::string name = folderName();
    const DataHome dataHome =
        *rc::gen::element(DataHome::Unset, DataHome::Empty, DataHome::Relative, DataHome::Absolute);
    const auto linked = *rc::gen::container<std::vector<bool>>(
        writtenFiles().size(), rc::gen::weightedElement<bool>({{4, false}, {1, true}}));
    const bool secondCopy = *rc::gen::arbitrary<bool>();

    Scratch scratch;
    std::map<std::string, std::string> env{{"HOME", scratch.home().string()},
                                           {"PATH", "/usr/bin:/bin"}};
    fs::path data = scratch.home() / ".local/share";
    if (dataHome == DataHome::Empty) env["XDG_DATA_HOME"] = "";
    if (dataHome == DataHome::Relative) env["XDG_DATA_HOME"] = "rel";
    if (dataHome == DataHome::Absolute) {
        data = scratch.root() / "data";
        env["XDG_DATA_HOME"] = data.string();
    }
    // The player's own files, which links at install.sh's paths point at.
    for (std::size_t i = 0; i < writtenFiles().size(); ++i) {
        if (!linked[i]) continue;
        const fs::path mine = scratch.home() / ("mine-" + std::to_string(i));
        writeAll(mine, "the player's own file " + std::to_string(i));
        fs::create_directories((data / writtenFiles()[i]).parent_path());
        fs::create_symlink(mine, data / writtenFiles()[i]);
    }
    const Listing before = scratch.world();
    // What the last --uninstall leaves: the home as it was, but for the links install.sh replaced.
    Listing expected = before;
    for (const std::string& file : writtenFiles()) {
        expected.erase((data / file).lexically_relative(scratch.root()).string());
    }
    const fs::path pilot = scratch.home() / "KEYAN.plt";
    const fs::path entry = data / writtenFiles()[0];

    std::vector<fs::path> copies{scratch.unpack(name)};
    if (secondCopy) copies.push_back(scratch.unpack(name + " 1.1"));
    for (const fs::path& copy : copies) {
        const Outcome installed = scratch.install(copy, env);
        RC_ASSERT(installed.status == 0);
        RC_ASSERT(installed.output.find(entry.string()) != std::string::npos);
        RC_ASSERT(installed.output.find((copy / "vandrel").string()) != std::string::npos);
        for (const std::string& file : writtenFiles().subspan(1)) {
            RC_ASSERT(fs::is_regular_file(fs::symlink_status(data / file)));
            RC_ASSERT(readAll(data / file) == readAll(copy / "share" / file));
        }
        RC_ASSERT(fs::is_regular_file(fs::symlink_status(entry)));
        // Nothing else, but the folders that hold them.
        Listing added = scratch.world();
        for (const std::string& file : writtenFiles()) {
            added.erase((data / file).lexically_relative(scratch.root()).string());
        }
        std::erase_if(added, [&](const auto& item) {
            return item.second == "folder" && !before.contains(item.first);
        });
        RC_ASSERT(added == expected);
        const Outcome valid = run({tool("desktop-file-validate"), "--no-hints", entry.string()},
                                  {{"PATH", "/usr/bin:/bin"}}, scratch.root());
        RC_ASSERT(valid.output.empty());
        RC_ASSERT(scratch.launch(entry, copy, pilot) == pilot.string() + '\0');
    }
    if (secondCopy) {
        const Listing installed = scratch.world();
        RC_ASSERT(scratch.install(copies.front(), env, true).status != 0);
        RC_ASSERT(scratch.world() == installed);
    }
    RC_ASSERT(scratch.install(copies.back(), env, true).status == 0);
    RC_ASSERT(scratch.world() == expected);
}

// A name that a desktop entry cannot hold is refused, and nothing is written.
TEST(InstallSh, RefusesAFolderNameAMenuEntryCannotHoldAndWritesNothing) {
    for (const std::string name : {"control\x01", "not-utf8-\xff"}) {
        Scratch scratch;
        const fs::path folder = scratch.unpack(name);
        const Outcome r =
            scratch.install(folder, {{"HOME", scratch.home().string()}, {"PATH", "/usr/bin:/bin"}});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.output.find(folder.string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("run install.sh again"), std::string::npos) << r.output;
        EXPECT_TRUE(fs::is_empty(scratch.home())) << name;
    }
}

// Before anything is written: a library that is neither in lib/ nor on the system is named.
TEST(InstallSh, NamesALibraryTheSystemLacksBeforeWritingAnything) {
    Scratch scratch;
    const fs::path folder = scratch.unpack("vandrel-1.0", VANDREL_NEEDS_ABSENT_PROGRAM);
    const Outcome r =
        scratch.install(folder, {{"HOME", scratch.home().string()}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("lacks libvandrel_absent_library.so"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing was written"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_empty(scratch.home()));
}

// Without a usable home, the data folder is not guessed.
TEST(InstallSh, RefusesARelativeOrMissingHomeWithoutAnAbsoluteDataHome) {
    for (const auto& env : std::vector<std::map<std::string, std::string>>{
             {{"PATH", "/usr/bin:/bin"}},
             {{"PATH", "/usr/bin:/bin"}, {"HOME", "h"}},
             {{"PATH", "/usr/bin:/bin"}, {"HOME", "h"}, {"XDG_DATA_HOME", "rel"}}}) {
        Scratch scratch;
        const Outcome r = scratch.install(scratch.unpack("vandrel-1.0"), env);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(env.contains("HOME") ? "HOME=h is not an absolute path"
                                                     : "HOME is not set"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(fs::is_empty(scratch.home()));
    }
}
