// SPDX-License-Identifier: MIT
#pragma once

// The logical lines of an INI text as QSettings splits them: a quote runs over line breaks, a
// backslash joins the next line, ";" outside quotes starts a comment.

#include <cstddef>
#include <string_view>

namespace ini {

inline constexpr std::size_t kNone = std::string_view::npos;

struct SLine {
    std::size_t nStart = 0;
    std::size_t nEnd = 0;         // where the line's text ends (before a break or a comment)
    std::size_t nEquals = kNone;  // the first "=" outside quotes
    bool bOpenAtEnd = false;      // it ran to the end of the text inside a quote
    bool bEscapeAtEnd = false;    // it ended on a backslash with nothing after it
};

// The next line from nPos on, which it moves past the line; false when there is none.
bool NextLine(std::string_view text, std::size_t& nPos, SLine& line);

// Trimmed of the blanks that QByteArray::trimmed takes: space, \t, \n, \v, \f, \r.
std::string_view TrimBlanks(std::string_view text);

// The name of a section header line ("[name]", or "[name" up to the line's end).
std::string_view HeaderName(std::string_view line);

// Where the line break after nPos ends: past "\r\n", "\n" or "\r"; the text's end without one.
std::size_t PastBreak(std::string_view text, std::size_t nPos);

}  // namespace ini
