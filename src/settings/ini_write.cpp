// SPDX-License-Identifier: MIT
#include <algorithm>
#include <vector>

#include "settings/ini_lines.h"
#include "settings/ini_text.h"
#include "settings/ini_values.h"
#include "settings/utf_text.h"

namespace ini {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct SReplace {
    std::size_t nFrom, nTo;
    std::string with;
};

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Read back as themselves outside quotes, anywhere in a value.
bool isPlainValueChar(char c) {
    return isAlnum(c) || static_cast<unsigned char>(c) >= 0x80 ||
           std::string_view("/._-+:%~()@").find(c) != std::string_view::npos;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void appendEscaped(std::string_view value, std::string* pText) {
    static constexpr std::string_view kCodes = "\a\b\t\n\v\f\r";
    static constexpr std::string_view kLetters = "abtnvfr";
    static constexpr std::string_view kHex = "0123456789abcdef";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const auto u = static_cast<unsigned char>(c);
        // QSettings' decoder drops a byte order mark that starts its first piece of text, which
        // may follow any escape: every one goes in as an escape.
        if (value.substr(i).starts_with(kByteOrderMark)) {
            pText->append("\\xfeff");
            i += kByteOrderMark.size() - 1;
            if (i + 1 < value.size() && isHexDigit(value[i + 1])) pText->append("\"\"");
            continue;
        }
        if (c == '"' || c == '\\') {
            pText->push_back('\\');
            pText->push_back(c);
        } else if (const std::size_t n = kCodes.find(c); c != '\0' && n != std::string_view::npos) {
            pText->push_back('\\');
            pText->push_back(kLetters[n]);
        } else if (u < 0x20) {
            pText->append("\\x");
            pText->push_back(kHex[u >> 4]);
            pText->push_back(kHex[u & 0xF]);
            // A hex escape takes every digit after it: a digit that follows is set apart.
            if (i + 1 < value.size() && isHexDigit(value[i + 1])) pText->append("\"\"");
        } else {
            pText->push_back(c);
        }
    }
}

// The line break the text uses: that of its first line; "\n" for a text without one.
std::string_view lineBreakOf(std::string_view text) {
    const std::size_t n = text.find_first_of("\r\n");
    if (n == std::string_view::npos || text[n] == '\n') return "\n";
    return n + 1 < text.size() && text[n + 1] == '\n' ? "\r\n" : "\r";
}

bool isKey(std::string_view rawKey, std::string_view name) {
    std::u16string key;
    std::string keyText;
    return UnescapeKey(rawKey, &key) && Utf16ToUtf8(key, &keyText) && keyText == name;
}

bool isSection(std::string_view headerName, std::string_view section) {
    std::u16string name;
    std::string nameText;
    return UnescapeKey(headerName, &name) && Utf16ToUtf8(name, &nameText) && nameText == section;
}

}  // namespace

bool IsPlainName(std::string_view name) {
    const auto plain = [](char c) { return isAlnum(c) || c == '_' || c == '-' || c == '.'; };
    const bool bGeneral =
        name.size() == 7 && std::equal(name.begin(), name.end(), "General",
                                       [](char a, char b) { return (a | 0x20) == (b | 0x20); });
    return !name.empty() && !bGeneral && std::all_of(name.begin(), name.end(), plain);
}

bool QuoteValue(std::string_view value, std::string* pText) {
    std::u16string check;
    if (!Utf8ToUtf16(value, false, &check)) return false;
    // QSettings takes "@..." for one of its types and "@@" for a leading "@".
    std::string text = value.starts_with('@') ? "@" : "";
    if (!value.empty() && value.find(kByteOrderMark) == std::string_view::npos &&
        std::all_of(value.begin(), value.end(), isPlainValueChar)) {
        *pText = text + std::string(value);
        return true;
    }
    if (value.empty()) {
        pText->clear();
        return true;
    }
    std::string quoted = "\"" + text;
    appendEscaped(value, &quoted);
    quoted.push_back('"');
    *pText = std::move(quoted);
    return true;
}

std::string SetEntries(std::string_view text, std::string_view section,
                       std::span<const Entry> entries) {
    const std::string_view lineBreak = lineBreakOf(text);
    std::vector<SReplace> replaces;
    std::vector<bool> written(entries.size(), false);
    std::size_t nInsertAt = kNone;  // after the line of the section's last entry, or its header
    SLine last;                     // the text's last line
    bool bLastReplaced = false;
    bool bInSection = false;
    std::size_t nPos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    SLine line;
    while (NextLine(text, nPos, line)) {
        last = line;
        bLastReplaced = false;
        const std::string_view lineText = text.substr(line.nStart, line.nEnd - line.nStart);
        if (lineText.front() == '[') {
            bInSection = isSection(HeaderName(lineText), section);
            if (bInSection) nInsertAt = line.nEnd;
            continue;
        }
        if (!bInSection || line.nEquals == kNone) continue;
        const std::string_view rawKey =
            TrimBlanks(text.substr(line.nStart, line.nEquals - line.nStart));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!isKey(rawKey, entries[i].first)) continue;
            // Up to the end of the value; the blanks and a comment after it stay.
            std::size_t nTo = line.nEnd;
            while (nTo > line.nEquals + 1 && (text[nTo - 1] == ' ' || text[nTo - 1] == '\t')) {
                --nTo;
            }
            replaces.push_back({line.nStart, nTo, entries[i].first + "=" + entries[i].second});
            written[i] = true;
            bLastReplaced = true;
        }
        nInsertAt = line.nEnd;
    }

    std::string added;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (written[i]) continue;
        added += entries[i].first + "=" + entries[i].second;
        added += lineBreak;
    }
    if (nInsertAt == kNone) {
        added = (text.empty() ? "" : std::string(lineBreak)) + "[" + std::string(section) + "]" +
                std::string(lineBreak) + added;
    }
    const std::size_t nAt = nInsertAt == kNone ? text.size() : PastBreak(text, nInsertAt);
    if (!added.empty() && nAt < text.size()) replaces.push_back({nAt, nAt, std::move(added)});
    std::stable_sort(replaces.begin(), replaces.end(),
                     [](const SReplace& a, const SReplace& b) { return a.nFrom < b.nFrom; });

    std::string result;
    result.reserve(text.size() + 64 * (entries.size() + 2));
    std::size_t nDone = 0;
    for (const SReplace& r : replaces) {
        if (r.nFrom < nDone) continue;
        result.append(text.substr(nDone, r.nFrom - nDone));
        result.append(r.with);
        nDone = r.nTo;
    }
    result.append(text.substr(nDone));
    if (!added.empty() && nAt == text.size()) {
        // The last line must end before anything follows it: a quote left open is closed and a
        // backslash at the end gets a break of its own, which change no value read.
        bool bOpen = !result.empty() && result.back() != '\n' && result.back() != '\r';
        // A last line that runs to the end has not ended, even on a break that a backslash or
        // a quote took into it.
        if (!bLastReplaced && last.nEnd == text.size() && last.nEnd > last.nStart) {
            const bool bEscapedBreak = !last.bOpenAtEnd && !bOpen;  // "\" and a break at the end
            if (last.bEscapeAtEnd || bEscapedBreak) result += lineBreak;  // may pair with it
            if (last.bOpenAtEnd) result += '"';
            bOpen = true;
        }
        if (bOpen) result += lineBreak;
        result += added;
    }
    return result;
}

}  // namespace ini
