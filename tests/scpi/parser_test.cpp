// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_parser.h"

namespace {

using E = EScpiCommand;
using N = EScpiNumber;

// A row for a line that must parse to exactly one command. dValue is the number after its suffix
// is applied, so "FREQ 2.5 KHZ" expects 2500. Rows with MIN, MAX or DEF expect 0, because eNumber
// carries the meaning and the parser does not put a limit in its place.
struct SForm {
    std::string strLine;
    E eCommand;
    bool bQuery;
    N eNumber;
    double dValue;
    // googletest finds this friend by argument-dependent lookup and prints the input line for a
    // case instead of the bytes of the struct.
    friend void PrintTo(const SForm& form, std::ostream* out) { *out << form.strLine; }
};

class ParserForms : public testing::TestWithParam<SForm> {};

TEST_P(ParserForms, OneCommandWithItsValueInBaseUnits) {
    const SForm& form = GetParam();
    const SScpiParsed parsed = ParseScpiLine(form.strLine);
    // The two ASSERTs end the case early, since front() on an empty list is undefined; the EXPECTs
    // after them report each field that differs.
    ASSERT_EQ(parsed.nError, 0) << form.strLine << ": " << parsed.strDetail;
    ASSERT_EQ(parsed.commands.size(), 1u) << form.strLine;
    const SScpiCommand& command = parsed.commands.front();
    EXPECT_EQ(command.eCommand, form.eCommand) << form.strLine;
    EXPECT_EQ(command.bQuery, form.bQuery) << form.strLine;
    EXPECT_EQ(command.eNumber, form.eNumber) << form.strLine;
    // Compares within 4 ULPs: scaling "300mV" to volts may not land on the very double that the
    // literal 0.3 gives.
    EXPECT_DOUBLE_EQ(command.dValue, form.dValue) << form.strLine;
}

// The meaning of M depends on the unit after it: "1MHZ" is mega and gives 1e6, while "-250 MV" is
// milli and gives -0.25. Whole-number parameters are rounded, so "*RCL 1.2" gives slot 1, and
// "OUTP 0.4" rounds to 0, which is off. Slots keep their caption here, 8 for "MEM:SLOT 8"; the
// step down to a zero-based index belongs to the processor. A query with no parameter expects
// kValue and 0, whereas "FREQ? MAX" is a query that also carries kMaximum.
INSTANTIATE_TEST_SUITE_P(
    Table, ParserForms,
    testing::Values(
        // Short and long forms in any case, optional nodes left out or written.
        SForm{"FREQ 1000", E::kFrequency, false, N::kValue, 1000},
        SForm{"freq 1000", E::kFrequency, false, N::kValue, 1000},
        SForm{"FREQuency 1000", E::kFrequency, false, N::kValue, 1000},
        SForm{":SOUR:FREQ 1000", E::kFrequency, false, N::kValue, 1000},
        SForm{"source1:frequency 1000", E::kFrequency, false, N::kValue, 1000},
        SForm{"  FREQ\t1000  ", E::kFrequency, false, N::kValue, 1000},
        SForm{"FREQ?", E::kFrequency, true, N::kValue, 0},
        // Numbers, suffixes and named values.
        SForm{"FREQ 1kHz", E::kFrequency, false, N::kValue, 1000},
        SForm{"FREQ 2.5 KHZ", E::kFrequency, false, N::kValue, 2500},
        SForm{"FREQ 1MHZ", E::kFrequency, false, N::kValue, 1e6},
        SForm{"FREQ 200k", E::kFrequency, false, N::kValue, 200000},
        SForm{"VOLT 500m", E::kAmplitude, false, N::kValue, 0.5},
        SForm{"FREQ 1.5e3", E::kFrequency, false, N::kValue, 1500},
        SForm{"FREQ +.5E+1Hz", E::kFrequency, false, N::kValue, 5},
        SForm{"FREQ 100.", E::kFrequency, false, N::kValue, 100},
        SForm{"FREQ MIN", E::kFrequency, false, N::kMinimum, 0},
        SForm{"FREQ maximum", E::kFrequency, false, N::kMaximum, 0},
        SForm{"FREQ DEF", E::kFrequency, false, N::kDefault, 0},
        SForm{"FREQ? MAX", E::kFrequency, true, N::kMaximum, 0},
        SForm{"VOLT 300mV", E::kAmplitude, false, N::kValue, 0.3},
        SForm{"VOLT:AMPL 3.3", E::kAmplitude, false, N::kValue, 3.3},
        SForm{"VOLT 2 VPP", E::kAmplitude, false, N::kValue, 2},
        SForm{"SOUR:VOLT:OFFS -1", E::kOffset, false, N::kValue, -1},
        SForm{"VOLT:OFFS -250 MV", E::kOffset, false, N::kValue, -0.25},
        SForm{"SWE:TIME 500 ms", E::kSweepTime, false, N::kValue, 0.5},
        // Choices answer their index: the wave index, the filter index, the slot as captioned.
        SForm{"FUNC SQU", E::kFunction, false, N::kValue, 4},
        SForm{"FUNCtion:SHAPe sinusoid", E::kFunction, false, N::kValue, 0},
        SForm{"FUNC NRAMP", E::kFunction, false, N::kValue, 3},
        SForm{"FUNC VID", E::kFunction, false, N::kValue, 5},
        SForm{"FUNC NSERIAL", E::kFunction, false, N::kValue, 7},
        SForm{"OUTP:FILT LP8K", E::kFilter, false, N::kValue, 2},
        SForm{"MEM:SLOT 8", E::kMemorySlot, false, N::kValue, 8},
        SForm{"FREQ:MODE SWE", E::kFrequencyMode, false, N::kValue, 1},
        SForm{"FREQ:MODE CW", E::kFrequencyMode, false, N::kValue, 0},
        SForm{"SWE:SPAC LOG", E::kSweepSpacing, false, N::kValue, 1},
        SForm{"VOLT:UNIT VPP", E::kVoltageUnit, false, N::kValue, 0},
        // Booleans: ON, OFF and numbers, rounded.
        SForm{"OUTP ON", E::kOutput, false, N::kValue, 1},
        SForm{"OUTPut1:STATe off", E::kOutput, false, N::kValue, 0},
        SForm{"OUTP 0", E::kOutput, false, N::kValue, 0},
        SForm{"OUTP 0.4", E::kOutput, false, N::kValue, 0},
        SForm{"OUTP 1", E::kOutput, false, N::kValue, 1},
        SForm{"SWE:STAT ON", E::kSweepState, false, N::kValue, 1},
        // System and common commands.
        SForm{"SYST:ERR?", E::kErrorNext, true, N::kValue, 0},
        SForm{"SYSTem:ERRor:NEXT?", E::kErrorNext, true, N::kValue, 0},
        SForm{"syst:err:coun?", E::kErrorCount, true, N::kValue, 0},
        SForm{"SYST:VERS?", E::kVersion, true, N::kValue, 0},
        SForm{"*IDN?", E::kIdentify, true, N::kValue, 0},
        SForm{"*rst", E::kReset, false, N::kValue, 0},
        SForm{"*ESE 32", E::kEventEnable, false, N::kValue, 32},
        SForm{"*SRE 255", E::kServiceEnable, false, N::kValue, 255},
        SForm{"*SAV 3", E::kSaveSlot, false, N::kValue, 3},
        SForm{"*RCL 1.2", E::kRecallSlot, false, N::kValue, 1},
        SForm{"FUNC:SER:CHAR?", E::kSerialChar, true, N::kValue, 0}));

// A row for a line of units joined by semicolons, with the commands expected in the order they are
// written. Values are left to the single-command table.
struct SCompound {
    std::string strLine;
    std::vector<E> commands;
    friend void PrintTo(const SCompound& compound, std::ostream* out) { *out << compound.strLine; }
};

class ParserCompound : public testing::TestWithParam<SCompound> {};

TEST_P(ParserCompound, UnitsFollowTheCurrentPath) {
    const SCompound& compound = GetParam();
    const SScpiParsed parsed = ParseScpiLine(compound.strLine);
    ASSERT_EQ(parsed.nError, 0) << compound.strLine << ": " << parsed.strDetail;
    // Only the command codes are collected, so one vector comparison checks count, order and
    // identity together.
    std::vector<E> commands;
    for (const SScpiCommand& command : parsed.commands) commands.push_back(command.eCommand);
    EXPECT_EQ(commands, compound.commands) << compound.strLine;
}

// A later unit is looked up from where the one before it ended. In "VOLT 2;OFFS -1" the node OFFS
// lies below VOLT itself, while in "FREQ:STAR 100;STOP 200" the node STOP lies beside STAR, below
// FREQ. When that lookup finds nothing, as for FREQ after "VOLT:OFFS 0", the header is tried from
// the root. A trailing semicolon adds no command, and an empty line is valid and gives an empty
// list.
INSTANTIATE_TEST_SUITE_P(
    Table, ParserCompound,
    testing::Values(SCompound{"FREQ 1000;VOLT 2", {E::kFrequency, E::kAmplitude}},
                    // Below the branch of the unit before.
                    SCompound{"VOLT 2;OFFS -1", {E::kAmplitude, E::kOffset}},
                    SCompound{"FREQ:STAR 100;STOP 200;MODE SWE",
                              {E::kSweepStart, E::kSweepStop, E::kFrequencyMode}},
                    SCompound{"SYST:ERR?;COUN?", {E::kErrorNext, E::kErrorCount}},
                    SCompound{"OUTP ON;FILT LP600", {E::kOutput, E::kFilter}},
                    // Common commands leave the path where it was.
                    SCompound{"VOLT 2;*OPC;OFFS -1",
                              {E::kAmplitude, E::kOperationComplete, E::kOffset}},
                    // A leading colon, or a header not below the branch, starts at the root.
                    SCompound{"VOLT 1;:FREQ 100", {E::kAmplitude, E::kFrequency}},
                    SCompound{"VOLT:OFFS 0;FREQ 100", {E::kOffset, E::kFrequency}},
                    SCompound{"FREQ 1000;*OPC?", {E::kFrequency, E::kOperationComplete}},
                    SCompound{"FREQ 1000;", {E::kFrequency}}, SCompound{"", {}}));

// A row for a line that must be rejected, with the code of the error it has to give. The detail
// text is not compared.
struct SFault {
    std::string strLine;
    int nError;
    friend void PrintTo(const SFault& fault, std::ostream* out) { *out << fault.strLine; }
};

class ParserFaults : public testing::TestWithParam<SFault> {};

TEST_P(ParserFaults, TheFirstFaultAndNoCommandAtAll) {
    const SFault& fault = GetParam();
    const SScpiParsed parsed = ParseScpiLine(fault.strLine);
    EXPECT_EQ(parsed.nError, fault.nError) << fault.strLine;
    // The list must be empty even when earlier units were good: in "FREQ 1000;FOO" the first unit
    // is valid by itself, yet it must not be returned. A caller that runs what it gets therefore
    // cannot apply half a line.
    EXPECT_TRUE(parsed.commands.empty()) << fault.strLine;
}

// The length 7 keeps the null character in the string; without it the text would end at "FREQ 1",
// which is valid. Headers match the short or the full form and nothing between or beyond, so FRE
// and FREQU are both undefined. A missing or surplus question mark also counts as an undefined
// header, as in "*IDN" and "*RST?". The range is checked after rounding: "MEM:SLOT 8.6" becomes 9,
// past the last slot. "FREQ 1E" has no exponent digits, so the E is taken as a suffix. Of the
// named values, a frequency query rejects DEF.
INSTANTIATE_TEST_SUITE_P(
    Table, ParserFaults,
    testing::Values(
        SFault{"FREQ 1000 Hz Hz", scpi::kSyntaxError}, SFault{"FREQ 1,,2", scpi::kSyntaxError},
        SFault{"FREQ #H10", scpi::kSyntaxError}, SFault{"FREQ(1)", scpi::kSyntaxError},
        SFault{"FREQ 1.2.3", scpi::kSyntaxError}, SFault{"FREQ 'open", scpi::kSyntaxError},
        SFault{"FREQ -", scpi::kSyntaxError}, SFault{"*", scpi::kSyntaxError},
        SFault{"FREQ:", scpi::kSyntaxError}, SFault{"FREQ? ?", scpi::kSyntaxError},
        SFault{std::string("FREQ 1\0", 7), scpi::kSyntaxError},
        SFault{"FREQ \x80", scpi::kSyntaxError},
        // The ';' inside the string does not end the unit.
        SFault{"FUNC 'x;y'", scpi::kDataTypeError}, SFault{"FUNC 3", scpi::kDataTypeError},
        SFault{"OUTP 'ON'", scpi::kDataTypeError}, SFault{"*ESE ON", scpi::kDataTypeError},
        SFault{"*RST 1", scpi::kParameterNotAllowed},
        SFault{"FREQ 1,2", scpi::kParameterNotAllowed},
        SFault{"FUNC? SIN", scpi::kParameterNotAllowed},
        SFault{"*IDN? 1", scpi::kParameterNotAllowed}, SFault{"FREQ", scpi::kMissingParameter},
        SFault{"*ESE", scpi::kMissingParameter}, SFault{"VOLT:OFFS", scpi::kMissingParameter},
        SFault{"FOO", scpi::kUndefinedHeader}, SFault{"FREQU 1", scpi::kUndefinedHeader},
        SFault{"FRE 1", scpi::kUndefinedHeader}, SFault{"*XYZ", scpi::kUndefinedHeader},
        SFault{"*IDN", scpi::kUndefinedHeader}, SFault{"*RST?", scpi::kUndefinedHeader},
        SFault{"SYST:ERR", scpi::kUndefinedHeader}, SFault{"SYST 1", scpi::kUndefinedHeader},
        SFault{"VOLT:STAR 1", scpi::kUndefinedHeader},
        SFault{"SOUR2:FREQ 1", scpi::kHeaderSuffixOutOfRange},
        SFault{"SOUR0:FREQ 1", scpi::kHeaderSuffixOutOfRange},
        SFault{"OUTP2 ON", scpi::kHeaderSuffixOutOfRange},
        SFault{"FREQ2 1", scpi::kHeaderSuffixOutOfRange}, SFault{"FREQ 1V", scpi::kInvalidSuffix},
        SFault{"VOLT 1HZ", scpi::kInvalidSuffix}, SFault{"VOLT:OFFS 1VPP", scpi::kInvalidSuffix},
        SFault{"OUTP 1V", scpi::kInvalidSuffix}, SFault{"*ESE 1HZ", scpi::kInvalidSuffix},
        SFault{"FREQ 1E", scpi::kInvalidSuffix}, SFault{"*ESE 256", scpi::kDataOutOfRange},
        SFault{"*ESE -1", scpi::kDataOutOfRange}, SFault{"*SAV 0", scpi::kDataOutOfRange},
        SFault{"*RCL 9", scpi::kDataOutOfRange}, SFault{"MEM:SLOT 8.6", scpi::kDataOutOfRange},
        SFault{"FREQ 1e999", scpi::kDataOutOfRange}, SFault{"*ESE 1e400", scpi::kDataOutOfRange},
        SFault{"FUNC FOO", scpi::kIllegalParameterValue},
        SFault{"FUNC SQUA", scpi::kIllegalParameterValue},
        SFault{"OUTP MAYBE", scpi::kIllegalParameterValue},
        SFault{"FREQ ON", scpi::kIllegalParameterValue},
        SFault{"FREQ? DEF", scpi::kIllegalParameterValue},
        SFault{"FREQ? 1000", scpi::kIllegalParameterValue},
        SFault{"OUTP:FILT LP1K", scpi::kIllegalParameterValue},
        // A fault anywhere in the line: nothing of it runs.
        SFault{"FREQ 1000;FOO", scpi::kUndefinedHeader},
        SFault{"FREQ 1000;VOLT 1;OUTP 1,2", scpi::kParameterNotAllowed}));

// Covers the opposite direction, from an index to the text a query answers, and then the round
// trip through the parser.
TEST(ParserNames, QueriesAnswerTheShortForm) {
    // The position in this list is the wave index that the parser gives for the same name, so SQU
    // at position 4 agrees with the "FUNC SQU" row above. Reordering one side without the other
    // changes which wave a client selects.
    const std::vector<std::string> shapes{"SIN", "TRI", "RAMP", "NRAM",
                                          "SQU", "VID", "SER",  "NSER"};
    for (int wave = 0; wave < 8; ++wave) EXPECT_EQ(ShapeName(wave), shapes[wave]);
    EXPECT_EQ(FilterName(0), "NONE");
    EXPECT_EQ(FilterName(1), "LP100K");
    EXPECT_EQ(FilterName(3), "LP600");
    EXPECT_EQ(ModeName(0), "FIX");
    EXPECT_EQ(SpacingName(1), "LOG");
    // Each short form reads back as its own choice.
    for (int wave = 0; wave < 8; ++wave) {
        const SScpiParsed parsed = ParseScpiLine("FUNC " + std::string(ShapeName(wave)));
        // Guards front() below: a name the parser rejects leaves the list empty.
        ASSERT_EQ(parsed.commands.size(), 1u);
        // For wave 3 the name is NRAM, and "FUNC NRAM" must come back as 3. Two names swapped in
        // just one direction would fail here. Small whole numbers are exact in a double, so plain
        // equality is enough.
        EXPECT_EQ(parsed.commands.front().dValue, wave);
    }
}

}  // namespace
