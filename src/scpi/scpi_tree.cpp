// SPDX-License-Identifier: MIT
#include "scpi/scpi_tree.h"

#include <array>
#include <cstddef>

#include "scpi/scpi_errors.h"

namespace {

using E = EScpiCommand;

// A branch can't end a header: bCommand is false, so its kIdentify only fills the field.
// ResolveScpiHeader reads eCommand from a node where finish succeeded, which has bCommand set.
constexpr SScpiNode branch(std::string_view form, std::span<const SScpiNode> children,
                           bool bOptional = false, bool bNumbered = false) {
    return {form, bOptional, bNumbered, false, E::kIdentify, children};
}
// A leaf may still have children: FREQuency is a command itself and also leads to FREQuency:STARt.
constexpr SScpiNode leaf(std::string_view form, E command, bool bOptional = false,
                         std::span<const SScpiNode> children = {}) {
    return {form, bOptional, false, true, command, children};
}

// Child arrays come before their parents, whose spans point into them; their static storage keeps
// those spans valid.
constexpr std::array kErrorNodes{leaf("NEXT", E::kErrorNext, true), leaf("COUNt", E::kErrorCount)};
constexpr std::array kSystemNodes{branch("ERRor", kErrorNodes), leaf("VERSion", E::kVersion)};
constexpr std::array kSerialNodes{leaf("CHARacter", E::kSerialChar)};
constexpr std::array kFunctionNodes{leaf("SHAPe", E::kFunction, true),
                                    branch("SERial", kSerialNodes)};
constexpr std::array kFrequencyNodes{leaf("STARt", E::kSweepStart), leaf("STOP", E::kSweepStop),
                                     leaf("MODE", E::kFrequencyMode)};
constexpr std::array kVoltageNodes{leaf("AMPLitude", E::kAmplitude, true),
                                   leaf("OFFSet", E::kOffset), leaf("UNIT", E::kVoltageUnit)};
constexpr std::array kSweepNodes{leaf("STATe", E::kSweepState), leaf("TIME", E::kSweepTime),
                                 leaf("SPACing", E::kSweepSpacing)};
constexpr std::array kSourceNodes{
    branch("FUNCtion", kFunctionNodes),
    leaf("FREQuency", E::kFrequency, false, kFrequencyNodes),
    branch("VOLTage", kVoltageNodes),
    branch("SWEep", kSweepNodes),
};
constexpr std::array kOutputNodes{leaf("STATe", E::kOutput, true), leaf("FILTer", E::kFilter)};
constexpr std::array kMemoryNodes{leaf("SLOT", E::kMemorySlot)};
constexpr std::array kRootNodes{
    branch("SYSTem", kSystemNodes),
    branch("SOURce", kSourceNodes, true, true),
    branch("OUTPut", kOutputNodes, false, true),
    branch("MEMory", kMemoryNodes),
};

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A negative suffix means none was given. SOURce and SOURce1 fit; SOURce2 and FREQuency1 don't.
bool suffixFits(const SScpiNode& node, int nSuffix) {
    return nSuffix < 0 || (node.bNumbered && nSuffix == 1);
}

// trail holds the nodes entered so far, skipped optional ones included. bBadSuffix stays set
// through later attempts, so it matters only when all of them fail.
struct SSearch {
    ScpiPath trail;
    bool bBadSuffix = false;
};

bool descend(std::span<const SScpiNode> nodes, std::span<const SScpiMnemonic> rest,
             SSearch& search);

// The header has reached node: it ends here, at an optional child that ends, or goes on below.
bool finish(const SScpiNode& node, std::span<const SScpiMnemonic> rest, SSearch& search) {
    if (!rest.empty()) return descend(node.children, rest, search);
    if (node.bCommand) return true;
    // SYST:ERR ends at ERRor, which is no command, so its optional child NEXT supplies kErrorNext.
    for (const SScpiNode& child : node.children) {
        if (!child.bOptional) continue;
        search.trail.push_back(&child);
        if (finish(child, rest, search)) return true;
        search.trail.pop_back();
    }
    return false;
}

bool descend(std::span<const SScpiNode> nodes, std::span<const SScpiMnemonic> rest,
             SSearch& search) {
    // Depth-first search with backtracking: each failed try pops the node it pushed, so on false
    // the trail is as it was. rest must not be empty, which both callers ensure.
    for (const SScpiNode& node : nodes) {
        if (MatchesForm(node.strForm, rest.front().strName)) {
            if (suffixFits(node, rest.front().nSuffix)) {
                search.trail.push_back(&node);
                if (finish(node, rest.subspan(1), search)) return true;
                search.trail.pop_back();
            } else {
                search.bBadSuffix = true;
            }
        }
        // The node is taken as left out, so the same mnemonic is tried on its children: FREQ
        // passes through SOURce, which still enters the trail.
        if (node.bOptional) {
            search.trail.push_back(&node);
            if (finish(node, rest, search)) return true;
            search.trail.pop_back();
        }
    }
    return false;
}

}  // namespace

bool MatchesForm(std::string_view form, std::string_view upperName) {
    // For FREQuency nShort is 4, so only lengths 4 and 9 pass: FREQU is refused. An all-capitals
    // form such as STOP has one length.
    std::size_t nShort = 0;
    while (nShort < form.size() && upper(form[nShort]) == form[nShort]) ++nShort;
    if (upperName.size() != nShort && upperName.size() != form.size()) return false;
    for (std::size_t i = 0; i < upperName.size(); ++i) {
        if (upper(form[i]) != upperName[i]) return false;
    }
    return true;
}

int ResolveScpiHeader(const SScpiUnit& unit, ScpiPath& path, EScpiCommand& command) {
    if (unit.header.empty()) return scpi::kUndefinedHeader;
    SSearch search;
    bool bFound = false;
    if (!unit.bRooted && !path.empty()) {
        search.trail = path;
        bFound = descend(path.back()->children, unit.header, search);
    }
    // A header that is not below the current branch is taken from the root, as a lenient
    // instrument does: "VOLT 1;FREQ 1000" sets both.
    if (!bFound) {
        // The failed relative search left the old path in the trail; kept, it would precede the
        // nodes found from the root.
        search.trail.clear();
        bFound = descend(kRootNodes, unit.header, search);
    }
    if (!bFound) return search.bBadSuffix ? scpi::kHeaderSuffixOutOfRange : scpi::kUndefinedHeader;
    command = search.trail.back()->eCommand;
    // Without the command node the trail is its branch: after FREQ:STAR the path is SOURce,
    // FREQuency, so a following STOP resolves to kSweepStop.
    search.trail.pop_back();
    path = std::move(search.trail);
    return scpi::kNoError;
}
