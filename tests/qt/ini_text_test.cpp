// SPDX-License-Identifier: MIT
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/settings_diff.h"

namespace {

// Checks the reading, editing and quoting of INI text against fixed expectations and against
// QSettings. Text goes through ini::Read into a map keyed by section and name, and AsString or
// AsInt then converts a single value. SetEntries works on the text itself, so that what it does
// not set stays as the user wrote it. This helper reduces a lookup to one string, with separate
// markers for a missing key and for a value that is no string, so a table can expect either.
std::string stringOf(const ini::Values& values, const std::string& key) {
    const auto it = values.find(key);
    std::string text = "(none)";
    // The end check comes first because it->second must not be touched for a missing key. A failed
    // conversion overwrites whatever text holds, so "(none)" is left only when the key is absent.
    if (it != values.end() && !ini::AsString(it->second, &text)) text = "(no string)";
    return text;
}

// Files as users and QSettings write them, read by Kolvane as QSettings reads them: the values
// the panel takes, and what QSettings reads once Kolvane has written its own values in.
TEST(IniText, ReadsAndWritesAsQSettingsDoes) {
    struct Case {
        const char* name;
        std::string text;
        const char* key;     // one value the case is about
        const char* string;  // what it reads as
    };
    // In the less obvious cases, a header without its bracket still opens a section, so Port=7
    // belongs to Other. An open quote runs on over line breaks and swallows [Ports] and COM1 as
    // part of Note. A backslash before a break joins the lines and keeps the next one's leading
    // blanks. In names, %4B is K and %50 is P, and a backslash in a [General] key separates
    // section from name. A named section beats such a key even when the key comes later.
    const std::vector<Case> cases = {
        {"inline comment", "[Kolvane]\nPort=4 ; the adapter\n", "Kolvane/Port", "4"},
        {"comment after a path", "[Ports]\nCOM4=/dev/x ; my link\n", "Ports/COM4", "/dev/x"},
        {"CR only, last line too", "[Kolvane]\rPort=5\rSentChar=90\r", "Kolvane/SentChar", "90"},
        {"CRLF, no last break", "[Kolvane]\r\nPort=2\r\n[Ports]\r\nCOM1=x", "Ports/COM1", "x"},
        {"unclosed header", "[Kolvane]\nPort=3\n[Other\nPort=7\n", "Other/Port", "7"},
        {"list", "[Ports]\nCOM2=/dev/a,b\n", "Ports/COM2", "(no string)"},
        {"quoted comma", "[Ports]\nCOM2=\"/dev/a,b\"\n", "Ports/COM2", "/dev/a,b"},
        {"bytes", "[Ports]\nCOM3=@ByteArray(/dev/x)\n", "Ports/COM3", "/dev/x"},
        {"leading @", "[Ports]\nCOM3=@@two\n", "Ports/COM3", "@two"},
        {"hex and octal escapes", "[Ports]\nCOM3=\\x41\\x00e9\\101\n", "Ports/COM3",
         "A\xC3\xA9"
         "A"},
        {"escaped names", "[%4Bolvane]\n%50ort=7\n", "Kolvane/Port", "7"},
        {"general section", "Kolvane\\Port=9\n[General]\nx=1\n", "Kolvane/Port", "9"},
        {"section over general", "[Kolvane]\nPort=2\n[General]\nKolvane\\Port=9\n", "Kolvane/Port",
         "2"},
        {"quote over lines", "[Kolvane]\nNote=\"see\n[Ports]\nCOM1=x\n", "Ports/COM1", "(none)"},
        {"joined line", "[Ports]\nCOM1=/dev/\\\n  x\n", "Ports/COM1", "/dev/  x"},
        {"blanks", "\xEF\xBB\xBF[Ports]\n COM1 = \" a \"  \nCOM2= \\t b\n", "Ports/COM1", " a "},
        {"no UTF-8", "[Ports]\nCOM1=\xFF\n", "Ports/COM1", "(no string)"},
        {"last one wins", "[Kolvane]\nPort=1\n[Kolvane]\nPort=2\n", "Kolvane/Port", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringOf(ini::Read(c.text), c.key), c.string);
        // The table pins one key of each text; this passes the entire text, so the other entries
        // take part as well.
        EXPECT_EQ(CompareWithQSettings(c.text), "");
    }
}

TEST(IniText, NumbersAreReadAsQStringToIntReadsThem) {
    struct Case {
        const char* text;
        bool bNumber;
        int nValue;
    };
    // Only decimal numbers that fit an int count. Blanks around the number, one sign and leading
    // zeros are accepted, so " +0012 " is 12. 2147483648 is one above the maximum and is refused
    // rather than wrapped. A no-break space (C2 A0) is not skipped as a blank, and a list such as
    // 1,2 is no number.
    const Case cases[] = {
        {"4", true, 4},
        {" +0012 ", true, 12},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"0x10", false, 0},
        {"4 ; x", true, 4},
        {"\"\\t4\\n\"", true, 4},
        {"@ByteArray(7)", true, 7},
        {"1,2", false, 0},
        {"", false, 0},
        {"\xC2\xA0"
         "4",
         false, 0},
        {"+-4", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = std::string("[K]\nx=") + c.text + "\n";
        const ini::Values values = ini::Read(text);
        int nValue = 0;
        // The key has to exist even when nothing follows the equals sign, so a refusal below is
        // about the value and not a missing entry. at() would throw without it.
        ASSERT_EQ(values.count("K/x"), 1u);
        EXPECT_EQ(ini::AsInt(values.at("K/x"), &nValue), c.bNumber);
        // After a refusal only the return value is checked, not what nValue holds.
        if (c.bNumber) {
            EXPECT_EQ(nValue, c.nValue);
        }
        EXPECT_EQ(CompareWithQSettings(text), "");
    }
}

TEST(IniText, SettingEntriesChangesOnlyTheirLinesAndKeepsTheLineBreaks) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // An entry that exists is rewritten where it stands, in each place it occurs, and one that is
    // missing goes to the end of the last section of that name. Added lines use the file's own
    // kind of break. Text at the end that would swallow them is finished first: an open quote gets
    // its closing quote, and after a final backslash one break is taken by the backslash and a
    // second one ends the line.
    const std::vector<Case> cases = {
        {"empty file", "", "[Kolvane]\nPort=5\nSentChar=66\n"},
        {"other sections kept in order", "; mine\n[Ports]\nCOM1=/dev/ttyACM0\n",
         "; mine\n[Ports]\nCOM1=/dev/ttyACM0\n\n[Kolvane]\nPort=5\nSentChar=66\n"},
        {"in place, comments kept",
         "[Kolvane]\r\nSentChar=1 ; mine\r\n; note\r\nPort = 2\r\n[Ports]\r\nCOM1=x\r\n",
         "[Kolvane]\r\nSentChar=66 ; mine\r\n; note\r\nPort=5\r\n[Ports]\r\nCOM1=x\r\n"},
        {"CR only", "[Kolvane]\rPort=2\r[Ports]\rCOM1=x",
         "[Kolvane]\rPort=5\rSentChar=66\r[Ports]\rCOM1=x"},
        {"CRLF, new section", "[Ports]\r\nCOM1=x",
         "[Ports]\r\nCOM1=x\r\n\r\n[Kolvane]\r\nPort=5\r\nSentChar=66\r\n"},
        {"unclosed header is a section", "[Kolvane]\nPort=3\n[Other\nSentChar=7\n",
         "[Kolvane]\nPort=5\nSentChar=66\n[Other\nSentChar=7\n"},
        {"an open quote is closed", "Note=\"see\n[Ports]",
         "Note=\"see\n[Ports]\"\n\n[Kolvane]\nPort=5\nSentChar=66\n"},
        {"a last backslash gets its own break", "[Kolvane]\nx=a\\",
         "[Kolvane]\nx=a\\\n\nPort=5\nSentChar=66\n"},
        {"an escaped last break is not the line's end", "[Kolvane]\rx=a\\\n",
         "[Kolvane]\rx=a\\\n\r\rPort=5\rSentChar=66\r"},
        {"every line of the entry", "[Kolvane]\nPort=1\n[Kolvane]\nPort=2\n",
         "[Kolvane]\nPort=5\n[Kolvane]\nPort=5\nSentChar=66\n"},
    };
    // Missing entries are added in this order, while those already in the file keep the order they
    // have there.
    const std::vector<ini::Entry> entries{{"Port", "5"}, {"SentChar", "66"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ini::SetEntries(c.before, "Kolvane", entries), c.after);
        EXPECT_EQ(CompareWithQSettings(c.before), "");
    }
}

// A string reads back as it was written, however odd: a device path of the user's.
TEST(IniText, QuotedValuesReadBackAsWritten) {
    // Each value holds something the format treats specially: blanks at the ends, comment signs,
    // quotes, backslashes, commas, control characters, or a leading @ that would otherwise be read
    // as a type or an escape. The explicit length 5 keeps the NUL and the character after it,
    // where a plain C string would end at the NUL.
    const std::vector<std::string> values = {"/dev/ttyACM0",
                                             "",
                                             " padded ",
                                             "a;b#c",
                                             "say \"hi\"",
                                             "C:\\dir",
                                             "/dev/a,b",
                                             "@ByteArray(x)",
                                             "@@two",
                                             "@Invalid()",
                                             "two\nlines\ttab",
                                             std::string("nul\0"
                                                         "1f",
                                                         5),
                                             "\x01"
                                             "a",
                                             "caf\xC3\xA9",
                                             "x\\",
                                             "\xEF\xBB\xBF"
                                             "a\xEF\xBB\xBF"
                                             "b"};
    for (const std::string& value : values) {
        std::string text;
        ASSERT_TRUE(ini::QuoteValue(value, &text)) << value;
        EXPECT_EQ(stringOf(ini::Read("[Ports]\nCOM1=" + text + "\n"), "Ports/COM1"), value) << text;
        EXPECT_EQ(CompareWithQSettings("[Ports]\nCOM1=" + text + "\n"), "") << text;
    }
    std::string text;
    // The byte FF cannot occur in UTF-8, and unquoted in a file it reads as no string, so
    // QuoteValue has to refuse it.
    EXPECT_FALSE(ini::QuoteValue("\xFF", &text));
}

}  // namespace
