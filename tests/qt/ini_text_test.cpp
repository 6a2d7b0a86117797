// SPDX-License-Identifier: MIT
#include "qt/ini_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(IniText, ParsesSectionsEntriesQuotesAndComments) {
    const ini::SParsed parsed = ini::Parse(
        "\xEF\xBB\xBF; a comment\r\n# another\ntop=1\n[Kolvane]\n  Port = 7  \r\n"
        "Name=\"a \\\"b\\\", c\"\n[Ports]\nCOM2=/dev/serial/by-id/a,b\n[Kolvane]\nSentChar=66");
    EXPECT_EQ(parsed.nBadLine, 0);
    EXPECT_EQ(parsed.sections.at("").at("top"), "1");
    EXPECT_EQ(parsed.sections.at("Kolvane").at("Port"), "7");
    EXPECT_EQ(parsed.sections.at("Kolvane").at("Name"), "a \"b\", c");
    EXPECT_EQ(parsed.sections.at("Kolvane").at("SentChar"), "66") << "a section may come back";
    EXPECT_EQ(parsed.sections.at("Ports").at("COM2"), "/dev/serial/by-id/a,b");

    const std::vector<std::string> keep{"Ports"};
    EXPECT_EQ(ini::Parse("[Kolvane]\nPort=7\n[Ports]\nCOM1=x\n", keep).sections.size(), 1u);
}

TEST(IniText, TheFirstLineThatIsNoSettingIsFound) {
    struct Case {
        const char* name;
        std::string text;
        int nBadLine;
    };
    const std::vector<Case> cases = {
        {"unmatched quote", "[Kolvane]\nNote=\"see manual\n[Ports]\nCOM1=/dev/ttyACM0\n", 2},
        {"unclosed section", "[Kolvane\nPort=3\n", 1},
        {"empty section", "[ ]\n", 1},
        {"no equals sign", "[Kolvane]\nPort 3\n", 2},
        {"no key", "=3\n", 1},
        {"trailing backslash", "a=b\\\nc=d\n", 1},
        {"control bytes", std::string("a=b\nPort\0=\x01\n", 12), 2},
        {"garbage", "\xff\xfe\x80garbage\n", 1},
        {"all good", "\n[A]\n;x\na=\"\"\nb=\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini::Parse(c.text).nBadLine, c.nBadLine) << c.name;
    }
}

TEST(IniText, SettingEntriesChangesOnlyTheirLines) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "[Kolvane]\nPort=5\nSentChar=66\n"},
        {"other sections kept in order", "; mine\n[Ports]\nCOM1=/dev/ttyACM0\n",
         "; mine\n[Ports]\nCOM1=/dev/ttyACM0\n\n[Kolvane]\nPort=5\nSentChar=66\n"},
        {"values replaced in place",
         "[Kolvane]\r\nSentChar=1\r\n; note\r\nPort = 2\r\nKeepAliveMs=0\r\n[Ports]\r\nCOM1=x\r\n",
         "[Kolvane]\r\nSentChar=66\r\n; note\r\nPort=5\r\nKeepAliveMs=0\r\n[Ports]\r\nCOM1=x\r\n"},
        {"a new entry after the section's last line", "[Kolvane]\nPort=2\n\n[Ports]\nCOM1=x",
         "[Kolvane]\nPort=5\nSentChar=66\n\n[Ports]\nCOM1=x\n"},
        {"lines that are no setting left out", "Note=\"see manual\n[Ports]\nCOM1=/dev/ttyACM0\n",
         "[Ports]\nCOM1=/dev/ttyACM0\n\n[Kolvane]\nPort=5\nSentChar=66\n"},
    };
    const std::vector<ini::Entry> entries{{"Port", "5"}, {"SentChar", "66"}};
    for (const Case& c : cases) {
        const std::string after = ini::SetEntries(c.before, "Kolvane", entries);
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(ini::Parse(after).nBadLine, 0) << c.name;
        EXPECT_EQ(ini::Parse(after).sections.at("Kolvane").at("Port"), "5") << c.name;
    }
}

// A text value reads back as it was written, however odd: a device path of the user's.
TEST(IniText, QuotedValuesReadBackAsWritten) {
    const std::vector<std::string> values = {
        "/dev/ttyACM0", "",        " padded ",        "a;b#c",
        "say \"hi\"",   "C:\\dir", "two\nlines\ttab", "/dev/serial/by-id/usb-FTDI_A1B2,if00",
        "caf\xC3\xA9"};
    for (const std::string& value : values) {
        std::string text;
        ASSERT_TRUE(ini::QuoteValue(value, &text)) << value;
        const ini::SParsed parsed = ini::Parse("[Ports]\nCOM1=" + text + "\n");
        ASSERT_EQ(parsed.nBadLine, 0) << text;
        EXPECT_EQ(parsed.sections.at("Ports").at("COM1"), value) << text;
    }
    std::string text;
    EXPECT_FALSE(ini::QuoteValue(std::string("a\x01b"), &text));
}

}  // namespace
