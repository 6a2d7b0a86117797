// SPDX-License-Identifier: MIT
#include "qt/ini_text.h"

#include <algorithm>
#include <cctype>

namespace ini {

namespace {

enum class EKind { kBlank, kSection, kEntry, kBad };

struct SLine {
    EKind kind = EKind::kBad;
    std::string_view name;   // section name, or the entry's key
    std::string_view value;  // the entry's value as written
};

constexpr char kDelete = 0x7F;

// Plain loops: find_first_not_of and find_first_of look each character up in the set, which
// costs a call per character of a large file.
bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Control bytes have no place in a text the user writes: a file holding them is not one.
bool hasControlBytes(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || c == kDelete;
    });
}

// An escape as QSettings writes it: \n, \t, \r, and a backslash before any other character
// stands for that character.
char escaped(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        default:
            return c;
    }
}

// Whether a value as written reads as one: false for an unmatched quote or a trailing backslash
// (QSettings would join the next line to it).
bool isValue(std::string_view raw) {
    bool bInQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"') {
            bInQuotes = !bInQuotes;
        } else if (raw[i] == '\\' && ++i >= raw.size()) {
            return false;
        }
    }
    return !bInQuotes;
}

// The value without its quotes and escapes; raw must be one (isValue).
std::string unquote(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') continue;
        if (c == '\\' && i + 1 < raw.size()) {
            out.push_back(escaped(raw[++i]));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

SLine classify(std::string_view line) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (hasControlBytes(line)) return {};
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') return {EKind::kBlank, {}, {}};
    if (text.front() == '[') {
        if (text.size() < 2 || text.back() != ']') return {};
        const std::string_view name = trim(text.substr(1, text.size() - 2));
        if (name.empty()) return {};
        return {EKind::kSection, name, {}};
    }
    const std::size_t nEquals = text.find('=');
    if (nEquals == std::string_view::npos) return {};
    const std::string_view key = trim(text.substr(0, nEquals));
    const std::string_view value = trim(text.substr(nEquals + 1));
    if (key.empty() || !isValue(value)) return {};
    return {EKind::kEntry, key, value};
}

// Calls f(line, ending) for each line of text; the line has neither "\n" nor a "\r" before it,
// the ending is what followed it ("\n", "\r\n", or nothing at the end of the text).
template <class F>
void forEachLine(std::string_view text, F f) {
    std::size_t nStart = 0;
    while (nStart < text.size()) {
        const std::size_t nEnd = text.find('\n', nStart);
        std::string_view line = text.substr(
            nStart, nEnd == std::string_view::npos ? std::string_view::npos : nEnd - nStart);
        std::size_t nEndingLength = nEnd == std::string_view::npos ? 0 : 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            ++nEndingLength;
        }
        f(line, text.substr(nStart + line.size(), nEndingLength));
        if (nEnd == std::string_view::npos) break;
        nStart = nEnd + 1;
    }
}

bool kept(std::span<const std::string> keep, std::string_view section) {
    return keep.empty() || std::find(keep.begin(), keep.end(), section) != keep.end();
}

}  // namespace

bool QuoteValue(std::string_view value, std::string* pText) {
    const auto plain = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) != 0 ||
               std::string_view("/._-+:@%~,()").find(c) != std::string_view::npos;
    };
    if (std::all_of(value.begin(), value.end(), plain)) {
        *pText = std::string(value);
        return true;
    }
    std::string text = "\"";
    for (const char c : value) {
        switch (c) {
            case '"':
            case '\\':
                text.push_back('\\');
                text.push_back(c);
                break;
            case '\n':
                text.append("\\n");
                break;
            case '\t':
                text.append("\\t");
                break;
            case '\r':
                text.append("\\r");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == kDelete) return false;
                text.push_back(c);
        }
    }
    text.push_back('"');
    *pText = std::move(text);
    return true;
}

SParsed Parse(std::string_view text, std::span<const std::string> keep) {
    SParsed parsed;
    int nLine = 0;
    std::string_view section;
    bool bKeep = kept(keep, section);
    forEachLine(text, [&](std::string_view line, std::string_view) {
        ++nLine;
        if (parsed.nBadLine != 0) return;
        const SLine l = classify(line);
        if (l.kind == EKind::kBad) {
            parsed.nBadLine = nLine;
        } else if (l.kind == EKind::kSection) {
            section = l.name;
            bKeep = kept(keep, section);
        } else if (l.kind == EKind::kEntry && bKeep) {
            parsed.sections[std::string(section)][std::string(l.name)] = unquote(l.value);
        }
    });
    return parsed;
}

// Over a large file only a few lines differ: the edits say which, and the text between them is
// taken as it is.
// For a text known to parse, a line outside the section is only looked at for a header.
SLine classifyParsed(std::string_view line, bool bInSection) {
    const std::string_view text = trim(line);
    if (!text.empty() && text.front() == '[') return classify(line);
    if (!bInSection || text.empty() || text.front() == ';' || text.front() == '#') {
        return {EKind::kBlank, {}, {}};
    }
    return classify(line);
}

std::vector<SEdit> EntryEdits(std::string_view text, std::string_view section,
                              std::span<const Entry> entries, bool bKnownToParse) {
    std::vector<SEdit> edits;
    std::vector<bool> written(entries.size(), false);
    std::size_t nInsertAt = std::string_view::npos;  // after the section's last line
    bool bInSection = false;
    forEachLine(text, [&](std::string_view line, std::string_view ending) {
        const std::size_t nFrom = static_cast<std::size_t>(line.data() - text.data());
        const SLine l = bKnownToParse ? classifyParsed(line, bInSection) : classify(line);
        if (l.kind == EKind::kBad) {
            edits.push_back({nFrom, nFrom + line.size() + ending.size(), {}});
            return;
        }
        if (l.kind == EKind::kSection) bInSection = l.name == section;
        if (l.kind == EKind::kEntry && bInSection) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (l.name != entries[i].first) continue;
                edits.push_back(
                    {nFrom, nFrom + line.size(), entries[i].first + "=" + entries[i].second});
                written[i] = true;
            }
        }
        // The last line of a text without a final newline gets one, so nothing joins it.
        if (ending.empty()) edits.push_back({nFrom + line.size(), nFrom + line.size(), "\n"});
        if (bInSection && l.kind != EKind::kBlank) {
            nInsertAt = nFrom + line.size() + (ending.empty() ? 0 : ending.size());
        }
    });

    std::string added;
    if (nInsertAt == std::string_view::npos) {
        if (!text.empty()) added = "\n";
        added += "[" + std::string(section) + "]\n";
        nInsertAt = text.size();
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!written[i]) added += entries[i].first + "=" + entries[i].second + "\n";
    }
    if (!added.empty()) {
        // After every edit at the same place, so that a line's new ending comes first.
        const auto it =
            std::upper_bound(edits.begin(), edits.end(), nInsertAt,
                             [](std::size_t nAt, const SEdit& e) { return nAt < e.nFrom; });
        edits.insert(it, {nInsertAt, nInsertAt, std::move(added)});
    }
    return edits;
}

std::string SetEntries(std::string_view text, std::string_view section,
                       std::span<const Entry> entries, bool bKnownToParse) {
    const std::vector<SEdit> edits = EntryEdits(text, section, entries, bKnownToParse);
    std::string result;
    result.reserve(text.size() + 64 * (entries.size() + 2));
    ApplyEdits(text, edits, [&](std::string_view part) { result.append(part); });
    return result;
}

}  // namespace ini
