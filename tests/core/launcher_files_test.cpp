// The readers of the launchers' own files: what they make of files as Steam and Heroic write
// them, and of files that are odd, hand-edited or cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyvalues.h"
#include "launcher_json.h"

namespace {

// The tree in one line: key=value, key{...}, entries separated by spaces.
std::string shape(const std::vector<keyvalues::Node>& nodes) {
    std::string text;
    for (const keyvalues::Node& n : nodes) {
        if (!text.empty()) text += " ";
        text += n.block ? n.key + "{" + shape(n.children) + "}" : n.key + "=" + n.value;
    }
    return text;
}

TEST(KeyValues, ReadsWhatItCanMakeOut) {
    struct Case {
        const char* what;
        std::string text;
        std::string shape;
        int brokenAtLine;  // 0: complete
    };
    const Case cases[] = {
        {"Steam's libraryfolders.vdf",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/p/.local/share/Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"361670\"\t\t\"1043\"\n\t\t}\n\t}\n}\n",
         "libraryfolders{0{path=/home/p/.local/share/Steam apps{361670=1043}}}", 0},
        {"the older form, a path for each number",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1\"\n\t\"1\"\t\t\"D:\\\\Steam\"\n}"
         "\n",
         "LibraryFolders{TimeNextStatsReport=1 1=D:\\Steam}", 0},
        {"comments on their own line and after an entry",
         "// written by hand\n\"a\" { // the block\n \"b\" \"c\" // a value\n}\n", "a{b=c}", 0},
        {"escapes, and a lone backslash kept", R"("k" "say \"hi\"\tC:\Games\\x\n")",
         "k=say \"hi\"\tC:\\Games\\x\n", 0},
        {"bare words, a platform condition, a byte order mark",
         "\xEF\xBB\xBF"
         "AppState { installdir Game [$WIN32] name \"X\" }",
         "AppState{installdir=Game name=X}", 0},
        {"a value over two lines", "\"a\" \"one\ntwo\"\n\"b\" \"c\"", "a=one\ntwo b=c", 0},
        {"cut short inside a string: the entries before it",
         "\"libraryfolders\"\n{\n\"0\" { \"path\" \"/a\" }\n\"1\" { \"path\" \"/b",
         "libraryfolders{0{path=/a} 1{}}", 4},
        {"cut short inside a block", "\"a\"\n{\n\"b\" \"c\"\n", "a{b=c}", 4},
        {"a stray closing brace, and what follows it still read", "\"a\" \"b\"\n}\n\"c\" \"d\"",
         "a=b c=d", 2},
        {"a key with nothing after it", "\"a\" { \"b\" }", "a{}", 1},
        {"empty", "", "", 0},
    };
    for (const Case& c : cases) {
        const keyvalues::Document doc = keyvalues::parse(c.text);
        EXPECT_EQ(shape(doc.nodes), c.shape) << c.what;
        EXPECT_EQ(doc.complete, c.brokenAtLine == 0) << c.what;
        EXPECT_EQ(doc.brokenAtLine, c.brokenAtLine) << c.what;
    }
}

TEST(KeyValues, KeysAreFoundInAnyCaseAndADeepFileIsCutOff) {
    const keyvalues::Document doc = keyvalues::parse("\"AppState\" { \"InstallDir\" \"XWA\" }");
    ASSERT_NE(doc.child("appstate"), nullptr);
    EXPECT_EQ(doc.child("appstate")->valueOf("installdir"), "XWA");
    EXPECT_EQ(doc.child("appstate")->valueOf("name"), "");

    const keyvalues::Document deep = keyvalues::parse(std::string(100000, '{'));
    EXPECT_FALSE(deep.complete);
}

TEST(LauncherJson, GivesEveryStringValueOfTheKeyOrWhyTheFileIsNoJson) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> values;
        std::string problemStart;  // empty: the text is JSON
    };
    const Case cases[] = {
        {"Heroic's installed.json",
         R"({"installed": [{"platform": "windows", "install_path": "/home/p/Games/Heroic/XWA",)"
         R"( "appName": "1421404763"}, {"install_path": "/mnt/games/Other"}]})",
         {"/home/p/Games/Heroic/XWA", "/mnt/games/Other"},
         ""},
        {"escapes and a character outside the BMP",
         R"({"install_path": "C:\\Games\/X \"1\" \u00e9\ud83d\ude80"})",
         {"C:\\Games/X \"1\" \xC3\xA9\xF0\x9F\x9A\x80"},
         ""},
        {"the key as a value, and values that are no strings, passed over",
         R"({"key": "install_path", "install_path": null, "list": ["install_path"],)"
         R"( "install_path": {"install_path": "/deep"}, "install_path": ["/in/a/list"]})",
         {"/deep"},
         ""},
        {"cut short: passed over whole, with where it ends",
         R"({"installed": [{"install_path": "/a"}, {"install_path": "/b)",
         {},
         "parse error at line 1, column 60"},
        {"a lone half of a pair", R"({"install_path": "\ud800x"})", {}, "parse error"},
        {"bytes that are not UTF-8", "{\"install_path\": \"/\xE9\"}", {}, "parse error"},
        {"not JSON at all", "install_path = /x", {}, "parse error at line 1, column 1"},
        {"deep nesting costs no more than the file", std::string(100000, '['), {}, "parse error"},
    };
    for (const Case& c : cases) {
        const launcher_json::Strings found = launcher_json::stringsOf(c.json, "install_path");
        EXPECT_EQ(found.values, c.values) << c.what;
        EXPECT_EQ(found.problem.rfind(c.problemStart, 0), 0u) << c.what << ": " << found.problem;
        EXPECT_EQ(found.problem.empty(), c.problemStart.empty()) << c.what;
    }
}

}  // namespace
