// SPDX-License-Identifier: MIT
#include <algorithm>
#include <limits>
#include <vector>

#include "settings/ini_lines.h"
#include "settings/ini_text.h"
#include "settings/ini_values.h"
#include "settings/utf_text.h"

namespace ini {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct SFound {
    std::u16string section;  // as QSettings orders the sections: "" first, then "name/"
    std::size_t nOrder;
    std::string key;
    SValue value;
};

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(x) == lower(y);
           });
}

// The key prefix of a section header: "" for [General], "name/" otherwise.
std::u16string sectionPrefix(std::string_view name, bool* pText) {
    *pText = true;
    if (equalsNoCase(name, "general")) return {};
    std::u16string prefix;
    if (equalsNoCase(name, "%general")) {
        *pText = Utf8ToUtf16(name.substr(1), false, &prefix);
    } else {
        *pText = UnescapeKey(name, &prefix);
    }
    prefix.push_back('/');
    return prefix;
}

bool isKept(std::span<const std::string> keep, std::string_view key) {
    if (keep.empty()) return true;
    const std::string_view first = key.substr(0, key.find('/'));
    return std::find(keep.begin(), keep.end(), first) != keep.end();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// As QString::toInt and QByteArray::toInt in base 10, which read no further than a NUL.
bool parseInt(std::string_view text, int* pValue) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool bNegative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        bNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return false;
    long long nValue = 0;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (const char c : text) {
        nValue = nValue * 10 + (c - '0');
        if (nValue > kLimit) return false;
    }
    if (bNegative) nValue = -nValue;
    if (nValue < std::numeric_limits<int>::min() || nValue > std::numeric_limits<int>::max()) {
        return false;
    }
    *pValue = static_cast<int>(nValue);
    return true;
}

}  // namespace

Values Read(std::string_view text, std::span<const std::string> keep) {
    // QSettings looks for headers after a byte order mark, but reads the keys before the first
    // header from the start of the file: the mark, and the blanks after it, belong to the first
    // key (where its decoding drops the mark again).
    const std::size_t nMark = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    bool bFirstLine = true;
    std::vector<SFound> found;
    std::u16string section;
    bool bSectionText = true;
    bool bSectionKept = true;  // a section's own name says whether its keys are kept
    std::size_t nPos = nMark;
    SLine line;
    while (NextLine(text, nPos, line)) {
        const bool bFirst = bFirstLine;
        bFirstLine = false;
        const std::string_view lineText = text.substr(line.nStart, line.nEnd - line.nStart);
        if (lineText.front() == '[') {
            section = sectionPrefix(HeaderName(lineText), &bSectionText);
            std::string name;
            bSectionKept = section.empty() || (Utf16ToUtf8(section, &name) &&
                                               isKept(keep, name.substr(0, name.find('/'))));
            continue;
        }
        if (line.nEquals == kNone || !bSectionText || !bSectionKept) continue;
        std::u16string key = section;
        std::size_t nKeyStart = line.nStart;
        if (bFirst && nMark != 0 &&
            text.substr(nMark, line.nStart - nMark).find_first_not_of(" \t") == kNone) {
            nKeyStart = 0;
        }
        const std::string_view rawKey =
            TrimBlanks(text.substr(nKeyStart, line.nEquals - nKeyStart));
        std::string keyText;
        if (!UnescapeKey(rawKey, &key) || !Utf16ToUtf8(key, &keyText)) continue;
        if (!isKept(keep, keyText)) continue;
        const std::string_view rawValue =
            text.substr(line.nEquals + 1, line.nEnd - line.nEquals - 1);
        found.push_back({section, found.size(), std::move(keyText), UnescapeValue(rawValue)});
    }
    // QSettings reads the sections in the order of their names, each in the order of the file;
    // a later value of the same key replaces the earlier one.
    std::stable_sort(found.begin(), found.end(),
                     [](const SFound& a, const SFound& b) { return a.section < b.section; });
    Values values;
    for (SFound& f : found) values[std::move(f.key)] = std::move(f.value);
    return values;
}

bool AsString(const SValue& value, std::string* pText) {
    if (value.eKind == EValue::kString) {
        *pText = value.text;
        return true;
    }
    if (value.eKind == EValue::kBytes) {
        pText->clear();
        return Utf16ToUtf8(Utf8Lossy(value.text), pText);
    }
    return false;
}

bool AsInt(const SValue& value, int* pValue) {
    return (value.eKind == EValue::kString || value.eKind == EValue::kBytes) &&
           parseInt(value.text, pValue);
}

}  // namespace ini
