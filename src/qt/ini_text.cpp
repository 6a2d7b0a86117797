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

constexpr std::string_view kSpace = " \t";
constexpr char kDelete = 0x7F;

std::string_view trim(std::string_view s) {
    const std::size_t nFirst = s.find_first_not_of(kSpace);
    if (nFirst == std::string_view::npos) return {};
    const std::size_t nLast = s.find_last_not_of(kSpace);
    return s.substr(nFirst, nLast - nFirst + 1);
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

// The value without its quotes and escapes; false for an unmatched quote or a trailing
// backslash (QSettings would join the next line to it).
bool unquote(std::string_view raw, std::string* pOut) {
    std::string out;
    out.reserve(raw.size());
    bool bInQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            bInQuotes = !bInQuotes;
        } else if (c == '\\') {
            if (i + 1 >= raw.size()) return false;
            out.push_back(escaped(raw[++i]));
        } else {
            out.push_back(c);
        }
    }
    if (bInQuotes) return false;
    if (pOut) *pOut = std::move(out);
    return true;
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
    if (key.empty() || !unquote(value, nullptr)) return {};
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
            std::string value;
            unquote(l.value, &value);
            parsed.sections[std::string(section)][std::string(l.name)] = std::move(value);
        }
    });
    return parsed;
}

std::string SetEntries(std::string_view text, std::string_view section,
                       std::span<const Entry> entries) {
    std::vector<std::string> lines;  // the new entry lines, kept alive for the pieces
    lines.reserve(entries.size());
    for (const Entry& e : entries) lines.push_back(e.first + "=" + e.second);
    std::vector<bool> written(entries.size(), false);

    std::vector<std::string_view> pieces;            // the new text, in order
    std::size_t nInsertAt = std::string_view::npos;  // piece index after the section's last line
    bool bInSection = false;
    forEachLine(text, [&](std::string_view line, std::string_view ending) {
        const SLine l = classify(line);
        if (l.kind == EKind::kBad) return;
        if (l.kind == EKind::kSection) bInSection = l.name == section;
        std::string_view out = line;
        if (l.kind == EKind::kEntry && bInSection) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (l.name != entries[i].first) continue;
                out = lines[i];
                written[i] = true;
            }
        }
        pieces.push_back(out);
        // The last line of a text without a final newline gets one, so nothing joins it.
        pieces.push_back(ending.empty() ? std::string_view("\n") : ending);
        if (bInSection && l.kind != EKind::kBlank) nInsertAt = pieces.size();
    });

    std::vector<std::string_view> added;
    const std::string header = "[" + std::string(section) + "]";
    if (nInsertAt == std::string_view::npos) {
        if (!pieces.empty()) added.push_back("\n");
        added.push_back(header);
        added.push_back("\n");
        nInsertAt = pieces.size();
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (written[i]) continue;
        added.push_back(lines[i]);
        added.push_back("\n");
    }
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(nInsertAt), added.begin(),
                  added.end());

    std::size_t nSize = 0;
    for (const std::string_view p : pieces) nSize += p.size();
    std::string result;
    result.reserve(nSize);
    for (const std::string_view p : pieces) result.append(p);
    return result;
}

}  // namespace ini
