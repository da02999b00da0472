#include "csv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Csv, QuotesOnlyTheFieldsThatNeedItAsRfc4180Does) {
    struct Case {
        std::string text;
        std::string field;
    };
    const Case cases[] = {
        {"Keyan", "Keyan"},
        {"", ""},
        {" Corran ", " Corran "},
        {"Blue, 2", "\"Blue, 2\""},
        {"\"Ace\"", "\"\"\"Ace\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"Ren\xC3\xA9", "Ren\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv::field(c.text), c.field) << c.text;
    EXPECT_EQ(csv::record({"a", "b,c", ""}), "a,\"b,c\",\r\n");
    EXPECT_EQ(csv::record({}), "\r\n");
}

// A pilot's name or file name comes from whoever sent the pilot: a spreadsheet must not run it.
TEST(Csv, TextThatWouldRunAsAFormulaIsKeptAsText) {
    struct Case {
        std::string text;
        std::string field;
    };
    const Case cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+cmd", "'+cmd"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"-1250", "-1250"},  // a score stays a number
        {"+7", "+7"},
        {"-", "'-"},
        {"Ren=1", "Ren=1"},
        {"'=1+1", "''=1+1"},  // not the guarded =1+1
        {"'Keyan", "''Keyan"},
        {"'", "''"},
        {"O'Neil", "O'Neil"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv::field(c.text), c.field) << c.text;
}

namespace {

// What a reader does to a cell: the quotes undone, then one leading apostrophe taken off.
std::string readBack(const std::string& field) {
    std::string cell;
    if (!field.empty() && field.front() == '"') {
        for (std::size_t i = 1; i + 1 < field.size(); ++i) {
            cell += field[i];
            if (field[i] == '"') ++i;
        }
    } else {
        cell = field;
    }
    return !cell.empty() && cell.front() == '\'' ? cell.substr(1) : cell;
}

}  // namespace

TEST(Csv, EveryTextComesBackAsItWasAndNoTwoPrintAlike) {
    const std::string texts[] = {"=1+1",   "'=1+1",  "''=1+1", "'",      "''", "",
                                 "Keyan",  "'Keyan", "-1250",  "'-1250", "-",  "\"=1\",2",
                                 "'\"a\"", "\tTab",  "+7",     "@x"};
    std::set<std::string> printed;
    for (const std::string& text : texts) {
        const std::string field = csv::field(text);
        EXPECT_EQ(readBack(field), text) << field;
        EXPECT_TRUE(printed.insert(field).second) << text << " prints as another text does";
    }
}
