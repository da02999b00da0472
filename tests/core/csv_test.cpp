#include "csv.h"

#include <gtest/gtest.h>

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
    };
    for (const Case& c : cases) EXPECT_EQ(csv::field(c.text), c.field) << c.text;
}
