// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The syntax of one SCPI line: program message units separated by ';', each a header (a common
// command "*IDN", or mnemonics separated by ':', each with an optional numeric suffix), an
// optional '?', and parameters separated by ','. Knows no command; the parser gives meaning.

enum class EScpiToken { kNumber, kCharacter, kString };

struct SScpiToken {
    EScpiToken eKind = EScpiToken::kNumber;
    double dNumber = 0.0;    // a number's value before its suffix
    bool bOverflow = false;  // a number beyond double
    std::string text;        // a number's suffix or a character datum, upper case; a string
};

struct SScpiMnemonic {
    std::string strName;  // upper case, without its suffix
    int nSuffix = -1;     // -1 when none was written
};

struct SScpiUnit {
    bool bEmpty = false;   // blanks only, between two ';' or at the end
    bool bCommon = false;  // "*" and a name, in header[0]
    bool bRooted = false;  // a leading ':' starts at the root of the tree
    bool bQuery = false;
    std::vector<SScpiMnemonic> header;
    std::vector<SScpiToken> parameters;
};

// Splits a line (without its terminator) into units. False with the offending column in error
// when the line breaks the syntax; then nothing of it is returned.
bool LexScpiLine(std::string_view line, std::vector<SScpiUnit>& units, std::string& error);
