// SPDX-License-Identifier: MIT
#pragma once

// The text of a settings file in QSettings' own INI dialect, read as QSettings reads it and
// changed line by line, so that whatever else the user wrote there (comments, other sections,
// their order, the line endings) stays as it was. The dialect is written down in README.md.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ini {

enum class EValue {
    kString,   // text
    kBytes,    // @ByteArray(...): the bytes
    kList,     // a,b: a list, no single value
    kOther,    // another @Type(...) of QSettings, or @Invalid()
    kNotText,  // bytes that are no UTF-8, or an escape that makes no character
};

struct SValue {
    EValue eKind = EValue::kString;
    std::string text;  // UTF-8, for kString; the bytes, for kBytes
};

// By key as QSettings names it: "Section/entry", or "entry" before any section.
using Values = std::map<std::string, SValue, std::less<>>;

// Every value of the text, as QSettings holds them once it has read the whole file. keep: the
// sections (the key's first part) whose values are kept; empty keeps all.
Values Read(std::string_view text, std::span<const std::string> keep = {});

// The value as the panel takes it: a string, or nothing (the default then stands in).
bool AsString(const SValue& value, std::string* pText);
// As QString::toInt: spaces around, a sign, decimal digits within int.
bool AsInt(const SValue& value, int* pValue);

// A string as the text of an entry line that QSettings reads back as that same string: as it
// is where it can be, in quotes with escapes otherwise. False when it is no UTF-8.
bool QuoteValue(std::string_view value, std::string* pText);

// A section or entry name that goes into the file as it is.
bool IsPlainName(std::string_view name);

using Entry = std::pair<std::string, std::string>;  // entry name, and its text from QuoteValue

// The text with these entries of one section set: every line of such an entry is replaced (a
// comment after it stays), a new entry goes after the section's last entry, a new section at
// the end. Added lines end as the text's first line does.
std::string SetEntries(std::string_view text, std::string_view section,
                       std::span<const Entry> entries);

}  // namespace ini
