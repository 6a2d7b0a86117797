// SPDX-License-Identifier: MIT
#pragma once

// The text of a settings file: [section] lines, key=value lines, comments (";" or "#"), as
// QSettings writes them. Writing changes only the lines of the values it sets, so whatever else
// the user wrote there (comments, other sections, their order) stays as it was.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ini {

using Section = std::map<std::string, std::string, std::less<>>;
using Sections = std::map<std::string, Section, std::less<>>;

struct SParsed {
    Sections sections;  // values unquoted; keys before any section are under ""
    int nBadLine = 0;   // the first line that does not parse, counted from 1; 0 when all do
};

// keep: the sections whose values are kept; empty keeps all of them.
SParsed Parse(std::string_view text, std::span<const std::string> keep = {});

// A value as the text of an entry line that Parse reads back as that value: as it is when it
// can be, in quotes with escapes otherwise. False for control characters it cannot hold.
bool QuoteValue(std::string_view value, std::string* pText);

using Entry = std::pair<std::string, std::string>;  // key, and the value as QuoteValue wrote it

// The text with these entries of one section set: each line of such an entry is replaced, a new
// entry goes after the last line of the section, a new section at the end. Lines that do not
// parse are left out. bKnownToParse: the text was parsed as it is and had no such line, so
// only the section's own lines and the headers need a closer look.
std::string SetEntries(std::string_view text, std::string_view section,
                       std::span<const Entry> entries, bool bKnownToParse = false);

// The same change as replacements of parts of the text, in the order of the text, so that a
// large text can be written out without a second copy of it.
struct SEdit {
    std::size_t nFrom, nTo;  // the part of the text replaced; nFrom == nTo inserts
    std::string with;
};
std::vector<SEdit> EntryEdits(std::string_view text, std::string_view section,
                              std::span<const Entry> entries, bool bKnownToParse = false);

// Calls put(part) with each part of the changed text in order.
template <class F>
void ApplyEdits(std::string_view text, std::span<const SEdit> edits, F put) {
    std::size_t nDone = 0;
    for (const SEdit& e : edits) {
        if (e.nFrom < nDone || e.nFrom > text.size()) continue;  // not in order: not applied
        put(text.substr(nDone, e.nFrom - nDone));
        put(std::string_view(e.with));
        nDone = e.nTo < e.nFrom ? e.nFrom : (e.nTo > text.size() ? text.size() : e.nTo);
    }
    put(text.substr(nDone));
}

}  // namespace ini
