// SPDX-License-Identifier: MIT
#include "framework/text_wrap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Checks WrapText by what it returns for a text, a width in bytes and a limit on the lines. Short
// texts are compared whole. For one of about 5000 bytes the result is cut up by linesOf, where
// getline drops each newline, so the sizes checked are those of the lines alone.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(WrapText, BreaksAfterBlanksAndSeparatorsOrAnywhere) {
    struct SCase {
        const char* text;
        const char* wrapped;
    };
    // "cannot " is 7 bytes and "open " would make 12, so the line ends there with its blank kept.
    // "open /dev/" fills exactly 10 and breaks after the slash.
    const SCase cases[] = {
        {"short", "short"},
        {"exactly10!", "exactly10!"},
        {"cannot open /dev/ttyUSB0", "cannot \nopen /dev/\nttyUSB0"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghij\nklmnopqrst\nuvwxy"},
        {"two\nlines", "two\nlines"},
    };
    for (const SCase& c : cases) EXPECT_EQ(WrapText(c.text, 10, 20), c.wrapped) << c.text;
    // Nine bytes hold four two-byte characters: the fifth is not split.
    EXPECT_EQ(WrapText("\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4", 9, 20),
              "\u00e4\u00e4\u00e4\u00e4\n\u00e4\u00e4");
}

// A 5000-character path: no line past the width, the height bounded, both ends kept.
TEST(WrapText, AVeryLongPathKeepsItsEndsWithinTheLines) {
    std::string path = "/dev/serial/by-id/";
    while (path.size() < 5000) path += "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0/";
    path += "END";
    const std::vector<std::string> lines = linesOf(WrapText("cannot open " + path, 80, 20));
    // At 80 bytes a line the whole text would need 63 lines. The assertion is fatal because front,
    // back and index 9 below need these lines to exist.
    ASSERT_EQ(lines.size(), 20u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u);
    EXPECT_EQ(lines.front().rfind("cannot open /dev/serial/", 0), 0u);
    EXPECT_EQ(lines[9], "...");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "END");
}

}  // namespace
