// SPDX-License-Identifier: MIT
#include "scpi/scpi_parser.h"

#include <array>
#include <cmath>
#include <span>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_lexer.h"
#include "scpi/scpi_tree.h"

namespace {

using E = EScpiCommand;

// Turns one SCPI line into a list of checked commands or a single error, without running anything.
// The line is first split into units; then checkUnit finds the command for each header, looks up
// its rule in kRules and hands the parameter to the converter for its kind. The ScpiPath is
// carried from unit to unit, so the meaning of a header can depend on those before it. The first
// fault drops the whole line. The choice tables also work backwards, giving the short names of
// shapes, filters, spacings and modes.
enum class EParameter {
    kNone,
    kFrequency,
    kAmplitude,
    kOffset,
    kTime,
    kBoolean,
    kRegister,  // an enable register, 0 to 255
    kSlot,      // a memory slot as the panel captions it, 1 to 8
    kShape,
    kMode,
    kSpacing,
    kUnit,
    kFilter,
};

// Says which forms a command has and what its setting takes. eParameter applies to the setting; a
// query takes no parameter at all, or MIN or MAX where bQueryBounds is set.
struct SRule {
    E eCommand;
    EParameter eParameter;
    bool bSetting;
    bool bQuery;
    bool bQueryBounds;  // the query takes MIN or MAX
};

// Searched by command, so the order of rows is free. A command without a row is answered as an
// undefined header even when its name resolves, so a new EScpiCommand needs a row here.
// kSerialChar, for one, can be asked for but not set.
constexpr std::array kRules{
    SRule{E::kIdentify, EParameter::kNone, false, true, false},
    SRule{E::kReset, EParameter::kNone, true, false, false},
    SRule{E::kClearStatus, EParameter::kNone, true, false, false},
    SRule{E::kOperationComplete, EParameter::kNone, true, true, false},
    SRule{E::kWait, EParameter::kNone, true, false, false},
    SRule{E::kEventStatus, EParameter::kNone, false, true, false},
    SRule{E::kEventEnable, EParameter::kRegister, true, true, false},
    SRule{E::kServiceEnable, EParameter::kRegister, true, true, false},
    SRule{E::kStatusByte, EParameter::kNone, false, true, false},
    SRule{E::kSelfTest, EParameter::kNone, false, true, false},
    SRule{E::kSaveSlot, EParameter::kSlot, true, false, false},
    SRule{E::kRecallSlot, EParameter::kSlot, true, false, false},
    SRule{E::kErrorNext, EParameter::kNone, false, true, false},
    SRule{E::kErrorCount, EParameter::kNone, false, true, false},
    SRule{E::kVersion, EParameter::kNone, false, true, false},
    SRule{E::kFunction, EParameter::kShape, true, true, false},
    SRule{E::kFrequency, EParameter::kFrequency, true, true, true},
    SRule{E::kSweepStart, EParameter::kFrequency, true, true, true},
    SRule{E::kSweepStop, EParameter::kFrequency, true, true, true},
    SRule{E::kFrequencyMode, EParameter::kMode, true, true, false},
    SRule{E::kAmplitude, EParameter::kAmplitude, true, true, true},
    SRule{E::kOffset, EParameter::kOffset, true, true, true},
    SRule{E::kVoltageUnit, EParameter::kUnit, true, true, false},
    SRule{E::kOutput, EParameter::kBoolean, true, true, false},
    SRule{E::kFilter, EParameter::kFilter, true, true, false},
    SRule{E::kMemorySlot, EParameter::kSlot, true, true, false},
    SRule{E::kSweepState, EParameter::kBoolean, true, true, false},
    SRule{E::kSweepTime, EParameter::kTime, true, true, true},
    SRule{E::kSweepSpacing, EParameter::kSpacing, true, true, false},
    SRule{E::kSerialChar, EParameter::kNone, false, true, false},
};

// The name stands without its "*", which the lexer has taken off, and in upper case, since it is
// compared exactly; these commands have no long form.
struct SCommon {
    std::string_view strName;
    E eCommand;
};
constexpr std::array kCommons{
    SCommon{"IDN", E::kIdentify},    SCommon{"RST", E::kReset},
    SCommon{"CLS", E::kClearStatus}, SCommon{"OPC", E::kOperationComplete},
    SCommon{"WAI", E::kWait},        SCommon{"ESR", E::kEventStatus},
    SCommon{"ESE", E::kEventEnable}, SCommon{"SRE", E::kServiceEnable},
    SCommon{"STB", E::kStatusByte},  SCommon{"TST", E::kSelfTest},
    SCommon{"SAV", E::kSaveSlot},    SCommon{"RCL", E::kRecallSlot},
};

// Capitals and digits at the start are the short form and the whole text is the long one, so the
// letter case in these tables carries meaning. nValue becomes the command's dValue.
struct SChoice {
    std::string_view strForm;
    int nValue;
};
// In wave index order; the video and serial waves are the generator's own.
constexpr std::array kShapes{
    SChoice{"SINusoid", 0}, SChoice{"TRIangle", 1}, SChoice{"RAMP", 2},   SChoice{"NRAMp", 3},
    SChoice{"SQUare", 4},   SChoice{"VIDeo", 5},    SChoice{"SERial", 6}, SChoice{"NSERial", 7},
};
// FIXed and CW mean the same mode. FIXed has to come first, because ModeName takes the first entry
// with the value and so answers "FIX" for 0.
constexpr std::array kModes{SChoice{"FIXed", scpi::kModeFixed}, SChoice{"CW", scpi::kModeFixed},
                            SChoice{"SWEep", scpi::kModeSweep}};
constexpr std::array kSpacings{SChoice{"LINear", scpi::kSpacingLinear},
                               SChoice{"LOGarithmic", scpi::kSpacingLogarithmic}};
// Other units are known, so that they are refused as a conflict rather than as a typing error.
constexpr std::array kUnits{SChoice{"VPP", scpi::kUnitPeakToPeak}, SChoice{"VRMS", 1},
                            SChoice{"DBM", 2}};
// In filter index order.
constexpr std::array kFilters{SChoice{"NONE", 0}, SChoice{"LP100K", 1}, SChoice{"LP8K", 2},
                              SChoice{"LP600", 3}};

// A number is multiplied by dFactor to reach the base unit. Names are in upper case because the
// lexer has converted what was typed.
struct SUnitSuffix {
    std::string_view strName;
    double dFactor;
};
constexpr std::array kHertz{SUnitSuffix{"HZ", 1.0}, SUnitSuffix{"KHZ", 1e3},
                            // SCPI reads MHZ as megahertz: a millihertz is never meant.
                            SUnitSuffix{"MHZ", 1e6}, SUnitSuffix{"MAHZ", 1e6},
                            SUnitSuffix{"GHZ", 1e9}};
// M is milli here, unlike in MHZ above: "2MV" is 0.002 V.
constexpr std::array kVolts{SUnitSuffix{"V", 1.0}, SUnitSuffix{"MV", 1e-3}, SUnitSuffix{"UV", 1e-6},
                            SUnitSuffix{"KV", 1e3}};
// The peak-to-peak units belong to the amplitude alone, so an offset written "1VPP" is refused as
// an invalid suffix.
constexpr std::array kPeakVolts{SUnitSuffix{"V", 1.0},   SUnitSuffix{"MV", 1e-3},
                                SUnitSuffix{"UV", 1e-6}, SUnitSuffix{"KV", 1e3},
                                SUnitSuffix{"VPP", 1.0}, SUnitSuffix{"MVPP", 1e-3}};
constexpr std::array kSeconds{SUnitSuffix{"S", 1.0}, SUnitSuffix{"MS", 1e-3},
                              SUnitSuffix{"US", 1e-6}, SUnitSuffix{"NS", 1e-9},
                              SUnitSuffix{"KS", 1e3}};

// A multiplier without its unit, as people write it ("200k"): the unit is the parameter's.
constexpr std::array kBareMultipliers{SUnitSuffix{"G", 1e9},  SUnitSuffix{"MA", 1e6},
                                      SUnitSuffix{"K", 1e3},  SUnitSuffix{"M", 1e-3},
                                      SUnitSuffix{"U", 1e-6}, SUnitSuffix{"N", 1e-9}};

constexpr int kMaxRegister = 255;
// The command keeps the panel's count of 1 to 8 in dValue, while SScpiSetting and SScpiState count
// slots from 0 to 7.
constexpr int kSlots = 8;

// Null when the command has no row in kRules; checkUnit tests for that.
const SRule* ruleOf(E command) {
    for (const SRule& rule : kRules) {
        if (rule.eCommand == command) return &rule;
    }
    return nullptr;
}

// The spans view static tables, so they stay valid. An empty one marks a parameter without units,
// and isNumeric relies on that: a new numeric parameter without a table here would be taken for a
// choice of names.
std::span<const SUnitSuffix> suffixesOf(EParameter parameter) {
    switch (parameter) {
        case EParameter::kFrequency:
            return kHertz;
        case EParameter::kAmplitude:
            return kPeakVolts;
        case EParameter::kOffset:
            return kVolts;
        case EParameter::kTime:
            return kSeconds;
        default:
            return {};
    }
}

// Empty for a parameter that has no names, in which case choiceValue finds no match and reports an
// illegal value.
std::span<const SChoice> choicesOf(EParameter parameter) {
    switch (parameter) {
        case EParameter::kShape:
            return kShapes;
        case EParameter::kMode:
            return kModes;
        case EParameter::kSpacing:
            return kSpacings;
        case EParameter::kUnit:
            return kUnits;
        case EParameter::kFilter:
            return kFilters;
        default:
            return {};
    }
}

bool isNumeric(EParameter parameter) {
    return !suffixesOf(parameter).empty();
}

// MIN, MAX and DEF, in their long forms as well.
bool namedNumber(std::string_view name, EScpiNumber& number) {
    // number is written only on a match, so a command whose parameter is no such name keeps its
    // kValue.
    if (MatchesForm("MINimum", name))
        number = EScpiNumber::kMinimum;
    else if (MatchesForm("MAXimum", name))
        number = EScpiNumber::kMaximum;
    else if (MatchesForm("DEFault", name))
        number = EScpiNumber::kDefault;
    else
        return false;
    return true;
}

// A default one means success, which is why the converters end in "return {}". strDetail adds what
// was wrong to the standard text of the number.
struct SFault {
    int nError = scpi::kNoError;
    std::string strDetail;
};

// A number that stands for an integer is rounded, as SCPI has it; the range is checked on the
// double, before any conversion.
SFault integerValue(const SScpiToken& token, int nLowest, int nHighest, SScpiCommand& command) {
    if (token.eKind != EScpiToken::kNumber) return {scpi::kDataTypeError, "a number is needed"};
    // Integers take no multiplier either, so slot "3K" is an invalid suffix.
    if (!token.text.empty()) return {scpi::kInvalidSuffix, token.text};
    // Halves go away from zero: slot 8.4 becomes 8 and is accepted, 8.5 becomes 9 and is refused.
    const double rounded = std::round(token.dNumber);
    // The overflow flag needs its own test, since dNumber is then still 0, which a register would
    // accept. The range is written negated so that a value that compares false with everything
    // would be refused too.
    if (token.bOverflow || !(rounded >= nLowest && rounded <= nHighest)) {
        return {scpi::kDataOutOfRange, std::to_string(nLowest) + " to " + std::to_string(nHighest)};
    }
    command.dValue = rounded;
    return {};
}

SFault numericValue(const SScpiToken& token, EParameter parameter, SScpiCommand& command) {
    if (token.eKind == EScpiToken::kString) return {scpi::kDataTypeError, "a number is needed"};
    if (token.eKind == EScpiToken::kCharacter) {
        // dValue stays 0.0 for a named number, so whoever runs the command must look at eNumber
        // before using it; the actual limit depends on the generator's state.
        if (namedNumber(token.text, command.eNumber)) return {};
        return {scpi::kIllegalParameterValue, token.text};
    }
    // Without a suffix the number is already in base units.
    double factor = 1.0;
    if (!token.text.empty()) {
        bool bKnown = false;
        // The parameter's own units and the bare multipliers share no name, so the order of the
        // two lists does not matter. For a frequency "200K" gives 200000 Hz and "2MHZ" gives
        // 2000000 Hz, but a bare "2M" gives 0.002 Hz, because M alone is milli.
        for (const auto suffixes :
             {suffixesOf(parameter), std::span<const SUnitSuffix>(kBareMultipliers)}) {
            for (const SUnitSuffix& suffix : suffixes) {
                if (suffix.strName == token.text) {
                    factor = suffix.dFactor;
                    bKnown = true;
                }
            }
        }
        if (!bKnown) return {scpi::kInvalidSuffix, token.text};
    }
    const double value = token.dNumber * factor;
    // The product can overflow where the number did not: 1E308KHZ fits a double until it is
    // multiplied by 1000.
    if (token.bOverflow || !std::isfinite(value))
        return {scpi::kDataOutOfRange, "beyond any range"};
    command.dValue = value;
    return {};
}

SFault choiceValue(const SScpiToken& token, EParameter parameter, SScpiCommand& command) {
    // An index is not accepted in place of a name, so a shape given as 4 is a data type error.
    if (token.eKind != EScpiToken::kCharacter) return {scpi::kDataTypeError, "a name is needed"};
    for (const SChoice& choice : choicesOf(parameter)) {
        if (MatchesForm(choice.strForm, token.text)) {
            // VRMS and DBM pass here as 1 and 2; they are known names, and refusing them is left
            // to the code that runs the command.
            command.dValue = choice.nValue;
            return {};
        }
    }
    return {scpi::kIllegalParameterValue, token.text};
}

SFault booleanValue(const SScpiToken& token, SScpiCommand& command) {
    if (token.eKind == EScpiToken::kCharacter) {
        // Compared exactly, as the words have no short form; lower case has already been raised by
        // the lexer.
        if (token.text == "ON" || token.text == "OFF") {
            command.dValue = token.text == "ON" ? 1.0 : 0.0;
            return {};
        }
        return {scpi::kIllegalParameterValue, token.text};
    }
    if (token.eKind != EScpiToken::kNumber) return {scpi::kDataTypeError, "ON, OFF, 1 or 0"};
    if (!token.text.empty()) return {scpi::kInvalidSuffix, token.text};
    // A number is rounded first and then anything but 0 is on: 0.4 is off, 0.5 and -2 are on.
    command.dValue = std::round(token.dNumber) != 0.0 ? 1.0 : 0.0;
    return {};
}

SFault parameterValue(const SScpiToken& token, EParameter parameter, SScpiCommand& command) {
    // Set before the value is checked, which does no harm, because a command with a fault is never
    // handed on.
    command.bHasParameter = true;
    switch (parameter) {
        case EParameter::kBoolean:
            return booleanValue(token, command);
        case EParameter::kRegister:
            return integerValue(token, 0, kMaxRegister, command);
        case EParameter::kSlot:
            return integerValue(token, 1, kSlots, command);
        default:
            break;
    }
    // The kinds with a fixed integer range are dealt with above; what is left has either units or
    // names.
    if (isNumeric(parameter)) return numericValue(token, parameter, command);
    return choiceValue(token, parameter, command);
}

// "FREQ? MAX" gives a query with eNumber kMaximum and bHasParameter set, while a plain "FREQ?"
// leaves both at their defaults, which is how the two are told apart later.
SFault queryParameters(const SScpiUnit& unit, const SRule& rule, SScpiCommand& command) {
    if (unit.parameters.empty()) return {};
    if (!rule.bQueryBounds || unit.parameters.size() > 1) return {scpi::kParameterNotAllowed, {}};
    const SScpiToken& token = unit.parameters.front();
    // DEF is a known name but no bound, so a query refuses it although a setting takes it.
    // namedNumber has written eNumber by then, but the fault discards the command.
    if (token.eKind == EScpiToken::kCharacter && namedNumber(token.text, command.eNumber) &&
        command.eNumber != EScpiNumber::kDefault) {
        command.bHasParameter = true;
        return {};
    }
    return {scpi::kIllegalParameterValue, "MIN or MAX"};
}

// Fills command from one unit. The checks run from the header to the form and then to the
// parameter, so a wrong name is reported before a wrong value.
SFault checkUnit(const SScpiUnit& unit, ScpiPath& path, SScpiCommand& command) {
    // A common command never touches path, so one placed between two others leaves the branch of
    // the tree where it was.
    if (unit.bCommon) {
        bool bFound = false;
        for (const SCommon& common : kCommons) {
            if (common.strName == unit.header.front().strName) {
                command.eCommand = common.eCommand;
                bFound = true;
            }
        }
        if (!bFound) return {scpi::kUndefinedHeader, "*" + unit.header.front().strName};
    } else if (const int error = ResolveScpiHeader(unit, path, command.eCommand); error != 0) {
        // The detail names the first mnemonic of the header, even if a later one did not fit.
        return {error, unit.header.front().strName};
    }
    const SRule* rule = ruleOf(command.eCommand);
    if (rule == nullptr) return {scpi::kUndefinedHeader, {}};
    command.bQuery = unit.bQuery;
    // A form the command lacks counts as an undefined header: "*RST?" has no query, and "*IDN"
    // without its '?' is a query only.
    if (unit.bQuery ? !rule->bQuery : !rule->bSetting) {
        return {scpi::kUndefinedHeader, unit.bQuery ? "no query" : "a query only"};
    }
    // Queries leave here, before the parameter is demanded; otherwise a plain "FREQ?" would be
    // reported as missing one.
    if (unit.bQuery) return queryParameters(unit, *rule, command);
    if (rule->eParameter == EParameter::kNone) {
        if (!unit.parameters.empty()) return {scpi::kParameterNotAllowed, {}};
        return {};
    }
    if (unit.parameters.empty()) return {scpi::kMissingParameter, {}};
    if (unit.parameters.size() > 1) return {scpi::kParameterNotAllowed, "one parameter"};
    return parameterValue(unit.parameters.front(), rule->eParameter, command);
}

// Cuts the form at its first lower-case letter: "NRAMp" gives "NRAM", and "LP100K" has none and
// stays whole, since digits do not end it. The view points into a literal and stays valid; an
// unknown value gives an empty one.
std::string_view shortForm(std::span<const SChoice> choices, int nValue) {
    for (const SChoice& choice : choices) {
        if (choice.nValue != nValue) continue;
        std::size_t nShort = 0;
        while (nShort < choice.strForm.size() &&
               !(choice.strForm[nShort] >= 'a' && choice.strForm[nShort] <= 'z')) {
            ++nShort;
        }
        return choice.strForm.substr(0, nShort);
    }
    return {};
}

}  // namespace

// All or nothing: if the second unit of a line is wrong, the first is not returned either, so a
// line never runs in part because of a parse error. A blank line is no error and gives no
// commands.
SScpiParsed ParseScpiLine(std::string_view line) {
    SScpiParsed parsed;
    std::vector<SScpiUnit> units;
    if (!LexScpiLine(line, units, parsed.strDetail)) {
        parsed.nError = scpi::kSyntaxError;
        return parsed;
    }
    // A new path for each line, so a header cannot lean on the line before; it must live outside
    // the loop to carry over between units.
    ScpiPath path;
    for (const SScpiUnit& unit : units) {
        // Skipped without touching the path, so a trailing ';' or a doubled one is accepted.
        if (unit.bEmpty) continue;
        SScpiCommand command;
        SFault fault = checkUnit(unit, path, command);
        if (fault.nError != scpi::kNoError) {
            parsed.commands.clear();
            parsed.nError = fault.nError;
            parsed.strDetail = std::move(fault.strDetail);
            return parsed;
        }
        parsed.commands.push_back(command);
    }
    return parsed;
}

// Wave index 4 gives "SQU", the same short form the parser accepts, so a reply can be sent back as
// a setting. An index outside the table gives an empty name.
std::string_view ShapeName(int waveIndex) {
    return shortForm(kShapes, waveIndex);
}
std::string_view FilterName(int filterIndex) {
    return shortForm(kFilters, filterIndex);
}
std::string_view SpacingName(int spacing) {
    return shortForm(kSpacings, spacing);
}
// Gives "FIX" for 0 and never "CW", since the first entry with the value wins.
std::string_view ModeName(int mode) {
    return shortForm(kModes, mode);
}
