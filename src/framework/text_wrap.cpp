// SPDX-License-Identifier: MIT
#include "framework/text_wrap.h"

#include <vector>

namespace {

constexpr std::string_view kElision = "...";

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// These are all ASCII, so a cut after one of them never falls inside a UTF-8 character.
bool isBreakAfter(char c) {
    return c == ' ' || c == '/' || c == '\\' || c == '\t';
}

// Where the line that starts at nStart ends: at most nWidth bytes on, never inside a character.
std::size_t lineEnd(std::string_view line, std::size_t nStart, std::size_t nWidth) {
    // Past this test nStart + nWidth is less than the size, so the sum can't overflow and
    // line[nEnd] exists.
    if (line.size() - nStart <= nWidth) return line.size();
    std::size_t nEnd = nStart + nWidth;
    // Looks back through about half the width, so that an early blank doesn't leave a very short
    // line: with nWidth 10, offsets 9 down to 5 are tried. The blank or separator stays at the end
    // of its line.
    for (std::size_t i = nEnd; i > nStart + nWidth / 2; --i) {
        if (isBreakAfter(line[i - 1])) return i;
    }
    while (nEnd > nStart + 1 && isContinuationByte(line[nEnd])) --nEnd;
    return nEnd;
}

void wrapLine(std::string_view line, std::size_t nWidth, std::vector<std::string_view>& out) {
    if (line.empty()) {
        // An empty line is kept as a line, so blank lines of the text survive.
        out.push_back(line);
        return;
    }
    for (std::size_t nStart = 0; nStart < line.size();) {
        const std::size_t nEnd = lineEnd(line, nStart, nWidth);
        out.push_back(line.substr(nStart, nEnd - nStart));
        nStart = nEnd;
    }
}

}  // namespace

std::string WrapText(std::string_view text, std::size_t nWidth, std::size_t nMaxLines) {
    // With a width of 0, lineEnd would return nStart and wrapLine would never finish.
    if (nWidth == 0) nWidth = 1;
    std::vector<std::string_view> lines;
    for (std::size_t nStart = 0;;) {
        const std::size_t nBreak = text.find('\n', nStart);
        wrapLine(text.substr(nStart, nBreak == std::string_view::npos ? std::string_view::npos
                                                                      : nBreak - nStart),
                 nWidth, lines);
        if (nBreak == std::string_view::npos) break;
        nStart = nBreak + 1;
    }
    std::string wrapped;
    const bool bElide = nMaxLines >= 3 && lines.size() > nMaxLines;
    const std::size_t nHead = bElide ? (nMaxLines - 1) / 2 : lines.size();
    const std::size_t nTailStart = bElide ? lines.size() - (nMaxLines - 1 - nHead) : lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= nHead && i < nTailStart) {
            // The mark can end in a line break because at least one tail line follows whenever
            // bElide is set.
            if (i == nHead) wrapped.append(kElision).push_back('\n');
            continue;
        }
        wrapped.append(lines[i]);
        if (i + 1 < lines.size()) wrapped.push_back('\n');
    }
    return wrapped;
}
