// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "scpi/scpi_command.h"
#include "scpi/scpi_lexer.h"

// The command tree of the generator's SCPI set.
struct SScpiNode {
    std::string_view strForm;  // the long form with its short form in capitals: "FREQuency"
    bool bOptional = false;    // may be left out of a header: [SOURce]
    bool bNumbered = false;    // takes the suffix 1 (SOURce1), the only instance there is
    bool bCommand = false;     // a header may end here
    EScpiCommand eCommand = EScpiCommand::kIdentify;
    std::span<const SScpiNode> children;
};

// Where relative headers are resolved: the nodes from the root down to a branch.
using ScpiPath = std::vector<const SScpiNode*>;

// True when a mnemonic, in upper case, is the short or the long form of form.
bool MatchesForm(std::string_view form, std::string_view upperName);

// Resolves a header below path, or from the root when rooted or not found below path. On success
// gives the command and sets path to the branch that holds it; otherwise gives -113 or -114 and
// leaves path alone.
int ResolveScpiHeader(const SScpiUnit& unit, ScpiPath& path, EScpiCommand& command);
