// SPDX-License-Identifier: MIT
#include "settings/ini_lines.h"

namespace ini {

namespace {

// What QSettings skips before a line.
bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Wider than isLineSpace by \v and \f: a line may start with one of these, and TrimBlanks still
// strips it from the key.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isSpecial(char c) {
    return c == '=' || c == '\n' || c == '\r' || c == '\\' || c == '"' || c == ';';
}

}  // namespace

// Jumps from one special character to the next while it tracks quotes. True comes only with a line
// of at least one character, so callers may read its front().
bool NextLine(std::string_view text, std::size_t& nPos, SLine& line) {
    const std::size_t nSize = text.size();
    std::size_t nStart = nPos;
    while (nStart < nSize && isLineSpace(text[nStart])) ++nStart;
    line = SLine{};
    bool bInQuotes = false;
    std::size_t i = nStart;
    while (i < nSize) {
        while (i < nSize && !isSpecial(text[i])) ++i;
        if (i == nSize) break;
        const char c = text[i++];
        if (c == '=') {
            if (!bInQuotes && line.nEquals == kNone) line.nEquals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == nStart + 1) {
                ++nStart;
            } else if (!bInQuotes) {
                // The break stays outside the line; the next call skips it as leading space.
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i == nSize) {
                line.bEscapeAtEnd = true;
            } else {
                // Taken whatever it is, so an escaped quote does not toggle bInQuotes and an
                // escaped ";" or break does not end the line.
                const char next = text[i++];
                // \r\n and \n\r after a backslash are one break.
                if (i < nSize &&
                    ((next == '\n' && text[i] == '\r') || (next == '\r' && text[i] == '\n'))) {
                    ++i;
                }
            }
        } else if (c == '"') {
            bInQuotes = !bInQuotes;
        } else if (i == nStart + 1) {  // ';' starting the line: a comment
            while (i < nSize && text[i] != '\n' && text[i] != '\r') ++i;
            while (i < nSize && isLineSpace(text[i])) ++i;
            // The line starts afresh after the comment, so one call passes a whole run of comment
            // lines.
            nStart = i;
            line.nEquals = kNone;
        } else if (!bInQuotes) {
            // Stops on the ";", which the next call finds at its start and skips as a comment:
            // "a=1 ; x" gives nEnd 4.
            --i;
            break;
        }
    }
    nPos = i;
    line.nStart = nStart;
    line.nEnd = i;
    line.bOpenAtEnd = bInQuotes && i == nSize;
    if (i != nSize) line.bEscapeAtEnd = false;
    return i > nStart;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view HeaderName(std::string_view line) {
    // Needs a line that starts with "[". In "[ab]" nClose is 3 and the name is the 2 characters
    // from 1 on.
    const std::size_t nClose = line.find(']');
    return TrimBlanks(line.substr(1, nClose == kNone ? kNone : nClose - 1));
}

// nPos may equal text.size() but not exceed it, as the bytes are read without a further check.
std::size_t PastBreak(std::string_view text, std::size_t nPos) {
    while (nPos < text.size() && text[nPos] != '\n' && text[nPos] != '\r') ++nPos;
    if (nPos == text.size()) return nPos;
    if (text[nPos] == '\r' && nPos + 1 < text.size() && text[nPos + 1] == '\n') return nPos + 2;
    return nPos + 1;
}

}  // namespace ini
