// SPDX-License-Identifier: MIT
#include "ctl/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "ctl/command_words.h"
#include "ctl/ctl_runner.h"
#include "framework/number_text.h"
#include "framework/si_value.h"
#include "port/port_names.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "protocol/protocol.h"
#include "res/resource.h"
#include "res/templates.h"
#include "setups/setup.h"

namespace {

// Turns the program's arguments into an SCtlOptions: the options of the run and the commands in
// the order typed. ParseCtlCommandLine splits "--name=value", then walks the words with one CArgs
// cursor; an option goes to parseOption, another word to parseCommand, which gets the command's
// own parser from parserOf. The parsers share the cursor, so each takes its own arguments and
// leaves the next word to the loop. The first failure ends the parse with false and a message.
// CommandText and SweepPoints turn parsed commands into text and frequencies, and CtlUsage gives
// the help.
constexpr int kMaxTimeoutMs = 3600000;
// Limits --steps directly and --step through checkSweep, which bounds the vector that SweepPoints
// fills.
constexpr int kMaxSweepSteps = 1000000;
constexpr int kMaxDwellMs = 3600000;
// watch asks for the state this often by default, and at most once a poll period.
constexpr int kDefaultWatchIntervalMs = 1000, kMinWatchIntervalMs = 100,
              kMaxWatchIntervalMs = 3600000;
// A step count that comes out a hair above a whole number by rounding is that whole number.
constexpr double kStepCountSlack = 1e-9;
// The longest device path a system takes (Linux's PATH_MAX); a longer one is refused before it is
// opened or named in a message.
constexpr std::size_t kMaxDevicePathChars = 4096;
// The longest argument a message quotes whole.
constexpr std::size_t kMaxQuotedChars = 40;
// DEL is the one ASCII control character that does not sort below the space, so quoted tests for
// it by itself.
constexpr unsigned char kDelete = 0x7F;
// A mistyped name is taken for the nearest one at most this many edits away, and the name must be
// longer than it, so that "ab" does not suggest "amp".
constexpr std::size_t kMaxSuggestionEdits = 2;
// The frequencies of the filters' corners, by filter index after "none".
constexpr std::array<double, 3> kFilterCorners{100000.0, 8000.0, 600.0};

// A quoted argument in a message: a long one is cut, so a pasted megabyte does not come back whole,
// and bytes that would move the terminal's cursor are shown as '?'.
std::string quoted(std::string_view text) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < kMaxQuotedChars; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not negative and do not fall
        // below the space.
        const auto c = static_cast<unsigned char>(text[i]);
        shown += c < ' ' || c == kDelete ? '?' : static_cast<char>(c);
    }
    shown += "\"";
    if (text.size() > kMaxQuotedChars) {
        shown += " (cut; " + std::to_string(text.size()) + " characters)";
    }
    return shown;
}

// A decimal number of a message, with the separator the output uses.
std::string figure(double value, char decimalPoint) {
    return LocalizedNumber(FormatDouble(value), decimalPoint);
}

// Declared ahead of its definition because CArgs::Take has to recognise a command where a value is
// due.
bool isCommandName(std::string_view word);

// The arguments still to read, and the locale's separator for the values among them.
class CArgs {
public:
    // Only a view of the arguments is kept: the strings must outlive this object.
    // ParseCtlCommandLine holds them in a local that is declared before it.
    CArgs(std::span<const std::string> args, char decimalPoint)
        : m_args(args), m_decimalPoint(decimalPoint) {}
    bool AtEnd() const { return m_nNext >= m_args.size(); }
    // Peek and TakeAny do not test for the end; the caller asks AtEnd first.
    const std::string& Peek() const { return m_args[m_nNext]; }
    // The next argument, or false with a message naming what it was to be. An option or a command
    // where a value was due is no value: the value was left out.
    bool Take(std::string_view what, std::string& value, std::string& error) {
        // The word is left unread on failure. "freq amp 3" thus gives: missing frequency before
        // "amp", instead of a complaint that "amp" is not a number.
        if (AtEnd() || isOptionWord(Peek()) || isCommandName(Peek())) {
            error = "missing " + std::string(what);
            if (!AtEnd()) error += " before " + quoted(Peek());
            return false;
        }
        value = m_args[m_nNext++];
        return true;
    }
    // Takes the next word whatever it looks like, so a name given this way may begin with a dash
    // or equal a command.
    std::string TakeAny() { return m_args[m_nNext++]; }
    // A value and, when it follows as a word of its own, its prefix and unit ("1 kHz", "3.3 V").
    bool TakeValue(std::string_view what, std::span<const std::string_view> units,
                   std::string& value, std::string& error) {
        if (!Take(what, value, error)) return false;
        // The two words are joined by a space into one text: "freq 1 kHz" yields "1 kHz" for
        // ParseSiValue. When the next word is no suffix it stays unread for the caller.
        if (!AtEnd() && isSuffixWord(Peek(), units)) value += " " + m_args[m_nNext++];
        return true;
    }
    char DecimalPoint() const { return m_decimalPoint; }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // "-p", "--json"; not "-1" or "-.5", which are values.
    static bool isOptionWord(std::string_view word) {
        // The size test also guards word[1]. A lone "-" is therefore no option here, and "-3.3"
        // stays a value, which the negative offsets need.
        return word.size() > 1 && word.front() == '-' && !isDigit(word[1]) && word[1] != '.' &&
               word[1] != ',';
    }
    // A word that is a prefix and unit alone, and no number: "kHz", "Hz", "k", "mV".
    static bool isSuffixWord(std::string_view word, std::span<const std::string_view> units) {
        double value = 0.0;
        // The word is tried behind a "1 " and counts as a suffix if the whole parses as a value.
        // Words that could begin a number are ruled out first: in "sweep 100 200" the 200 is the
        // stop, not a suffix of the 100. The '.' passed here does not matter, since the "1" has no
        // decimals.
        return !word.empty() && !isDigit(word.front()) && word.front() != '.' &&
               word.front() != ',' && word.front() != '-' && word.front() != '+' &&
               ParseSiValue("1 " + std::string(word), units, '.', value);
    }

    std::span<const std::string> m_args;
    std::size_t m_nNext = 0;
    char m_decimalPoint;
};

std::string lower(std::string_view text) {
    std::string result(text);
    // tolower is undefined for negative values other than EOF, so a char goes through unsigned
    // char first.
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// A name as typed, or a caption of the panel's radios, case aside; -1 when it is neither.
template <std::size_t N>
int lookUpName(std::string_view text, const std::array<std::string_view, N>& names,
               const std::array<int, N>& values, int nFirstId, int nCount) {
    const std::string typed = lower(text);
    // Only the typed text is lowered, so the names in the table must be in lower case already.
    // values runs parallel to names, which lets several words share one index.
    for (std::size_t i = 0; i < N; ++i) {
        if (typed == names[i]) return values[i];
    }
    // The captions are read by consecutive resource ids from nFirstId on, and the offset from it
    // is the index returned. CommandText relies on the same numbering to get from an index back to
    // a caption.
    for (int i = 0; i < nCount; ++i) {
        if (typed == lower(res::GeneratorCaption(nFirstId + i))) return i;
    }
    return -1;
}

int waveIndex(std::string_view text) {
    return lookUpName(text, kWaveWords, kWaveWordIndexes, res::IDC_WAVE_FIRST,
                      protocol::kWaveCount);
}

int filterIndex(std::string_view text) {
    // The words stand in the order of the filter indexes: 0 is none, 1 to 3 are the corners.
    constexpr std::array<int, 4> kIndexes{0, 1, 2, 3};
    return lookUpName(text, kFilterWords, kIndexes, res::IDC_FILTER_FIRST, protocol::kFilterCount);
}

bool takeFrequency(CArgs& args, std::string_view what, double& value, std::string& error) {
    std::string text;
    if (!args.TakeValue(what, kFrequencyUnits, text, error)) return false;
    if (!ParseSiValue(text, kFrequencyUnits, args.DecimalPoint(), value)) {
        error = std::string(what) + " " + quoted(text) + " is not a number";
        return false;
    }
    // The test is on the value after its prefix is applied, both ends included. It is written as
    // what is accepted, so a NaN would be refused as well.
    if (value >= frequency::kMinEditFrequency && value <= frequency::kMaxEditFrequency) {
        return true;
    }
    error = std::string(what) + " " + quoted(text) +
            " is out of range: " + figure(frequency::kMinEditFrequency, args.DecimalPoint()) +
            " to " + figure(frequency::kMaxEditFrequency, args.DecimalPoint()) +
            " (Hz, or Bd on the serial waveforms)";
    return false;
}

// A whole number after an option or command: "--timeout MS", "save SLOT".
bool takeInt(CArgs& args, std::string_view name, std::string_view what, int nMin, int nMax,
             int& value, std::string& error) {
    // Built before anything is read because both messages use it: the one for a missing value and
    // the one for a bad value.
    const std::string range =
        "a whole number from " + std::to_string(nMin) + " to " + std::to_string(nMax);
    std::string text;
    if (!args.Take(std::string(what) + " after " + std::string(name) + " (" + range + ")", text,
                   error)) {
        return false;
    }
    // value is written before its range is tested, so after a false it may hold a number that is
    // out of range. The callers give up on false and do not use it.
    if (ParseInt(text, value) && value >= nMin && value <= nMax) return true;
    error = std::string(name) + " takes " + range + ", not " + quoted(text);
    return false;
}

bool parseWave(CArgs& args, SCtlCommand& command, std::string& error) {
    std::string text;
    if (!args.Take("waveform", text, error)) return false;
    // A caption with a space in it has to come as one argument, such as "Saw inv." in the shell's
    // quotes, because only a single word is taken here. On failure nValue stays at -1, but
    // parseCommand then drops the whole command.
    command.nValue = waveIndex(text);
    if (command.nValue >= 0) return true;
    error = "unknown waveform " + quoted(text) +
            ": sinus, triangle, saw, saw-inv, square, video, serial or serial-inv";
    return false;
}

bool parseFrequency(CArgs& args, SCtlCommand& command, std::string& error) {
    return takeFrequency(args, "frequency", command.dValue, error);
}

// A level in volts becomes the level byte whose label is nearest.
bool parseLevel(CArgs& args, SCtlCommand& command, std::string& error) {
    // Serves two commands; parseCommand has set eKind before it calls the parser, and the choice
    // here depends on that.
    const bool bAmplitude = command.eKind == ECtlCommand::kAmplitude;
    const std::string_view what = bAmplitude ? "amplitude" : "offset";
    std::string text;
    if (!args.TakeValue(what, kVoltageUnits, text, error)) return false;
    double volts = 0.0;
    if (!ParseSiValue(text, kVoltageUnits, args.DecimalPoint(), volts)) {
        error = std::string(what) + " " + quoted(text) + " is not a number";
        return false;
    }
    command.nValue =
        bAmplitude ? levels::NearestAmplitudeLevel(volts) : levels::NearestOffsetLevel(volts);
    // A negative level stands for volts outside the range. The message then names the range by
    // kind, as the offset runs from minus the maximum up to 0.
    if (command.nValue >= 0) return true;
    const std::string highest = figure(levels::kMaxLevelVolts, args.DecimalPoint());
    error = std::string(what) + " " + quoted(text) + " is out of range: " +
            (bAmplitude ? "0 to " + highest + " V"
                        : "-" + highest + " to 0 V (the offset is never positive)");
    return false;
}

bool parseFilter(CArgs& args, SCtlCommand& command, std::string& error) {
    // Hz alone, unlike the frequencies, which also take Bd: a filter's corner is no bit rate.
    constexpr std::string_view kHertz[] = {"Hz"};
    std::string text;
    if (!args.TakeValue("filter", kHertz, text, error)) return false;
    // Names and captions come first; only what matches neither is read as a number. "600 Hz"
    // arrives here as one text, since TakeValue has joined the two words.
    command.nValue = filterIndex(text);
    if (command.nValue >= 0) return true;
    // A corner frequency as any frequency is written: "8kHz", "100000", "0.6k".
    double corner = 0.0;
    if (ParseSiValue(text, kHertz, args.DecimalPoint(), corner)) {
        // The corner has to match exactly, with no rounding to the nearest: "8kHz" is 8000 and is
        // found, 8001 is refused.
        const auto at = std::find(kFilterCorners.begin(), kFilterCorners.end(), corner);
        if (at != kFilterCorners.end()) {
            // The corners leave out "none", which is index 0, hence the 1 added: 8000 is at
            // position 1 of the array and becomes filter 2.
            command.nValue = static_cast<int>(at - kFilterCorners.begin()) + 1;
            return true;
        }
    }
    error = "unknown filter " + quoted(text) + ": none, 100k, 8k or 600";
    return false;
}

bool parseSlot(CArgs& args, SCtlCommand& command, std::string& error) {
    const std::string_view name = command.eKind == ECtlCommand::kSave ? "save" : "recall";
    if (!takeInt(args, name, "memory slot", 1, protocol::kSlotCount, command.nValue, error)) {
        return false;
    }
    --command.nValue;  // the radios count from 1, the generator from 0
    return true;
}

// For commands without arguments. A word after such a command stays unread, and the main loop
// takes it as the next option or command.
bool parseNothing(CArgs&, SCtlCommand&, std::string&) {
    return true;
}

bool checkSweep(SSweep& sweep, bool bSteps, std::string& error) {
    // The two sides are equal when both --steps and --step were given or neither was, and both
    // cases are refused. This relies on dStep being 0 until --step sets it, which parseSweepOption
    // does only with a positive number.
    if (bSteps == (sweep.dStep > 0.0)) {
        error = "sweep takes either --steps N or --step F";
        return false;
    }
    if (bSteps) return true;
    // A factor of exactly 1 would make the logarithm below 0 and divide by it; a smaller one would
    // give a negative count. A falling sweep takes a factor above 1 too, as SweepPoints applies
    // the direction itself.
    if (sweep.bLog && !(sweep.dStep > 1.0)) {
        error = "a --log sweep's --step is a factor above 1";
        return false;
    }
    // How many steps fit between the ends, as a fraction and whichever end is higher. From 100 to
    // 1000 with --step 400 it is 900 / 400 = 2.25; with --log --step 2 it is log 10 / log 2, about
    // 3.32.
    const double span =
        sweep.bLog
            ? std::log(std::max(sweep.dStart, sweep.dStop) / std::min(sweep.dStart, sweep.dStop)) /
                  std::log(sweep.dStep)
            : std::fabs(sweep.dStop - sweep.dStart) / sweep.dStep;
    // Tested while it is still a double, because converting a value too large for an int is
    // undefined. The negated form refuses a NaN as well.
    if (!(span < kMaxSweepSteps)) {
        error = "sweep of more than " + std::to_string(kMaxSweepSteps) + " steps";
        return false;
    }
    // Points, not gaps, so one more than the steps. A span of 2.25 rounds up to 3 and gives 4
    // points: 100, 500, 900 and the stop at 1000. Equal ends give a span of 0 and a single point.
    sweep.nSteps = static_cast<int>(std::ceil(span - kStepCountSlack)) + 1;
    return true;
}

bool parseSweepOption(CArgs& args, const std::string& option, SSweep& sweep, bool& bSteps,
                      std::string& error) {
    if (option == "--log") {
        sweep.bLog = true;
        return true;
    }
    if (option == "--steps") {
        // Only notes that --steps was given; checkSweep needs this to tell a count typed by the
        // user from the one it works out itself.
        bSteps = true;
        // At least 2, one for each end, so that SweepPoints has a gap to divide by.
        return takeInt(args, "--steps", "the number of steps", 2, kMaxSweepSteps, sweep.nSteps,
                       error);
    }
    if (option == "--dwell") {
        return takeInt(args, "--dwell", "milliseconds", 0, kMaxDwellMs, sweep.nDwellMs, error);
    }
    std::string text;
    // Only --step is left here, since the caller passes on nothing but words from
    // kSweepOptionWords. With --log the same number is a factor, but --log may still follow, so
    // that is judged in checkSweep at the end.
    if (!args.TakeValue("--step", kFrequencyUnits, text, error)) return false;
    if (ParseSiValue(text, kFrequencyUnits, args.DecimalPoint(), sweep.dStep) && sweep.dStep > 0) {
        return true;
    }
    error = "--step must be a positive number, not " + quoted(text);
    return false;
}

bool parseSweep(CArgs& args, SCtlCommand& command, std::string& error) {
    SSweep& sweep = command.sweep;
    if (!takeFrequency(args, "sweep start", sweep.dStart, error) ||
        !takeFrequency(args, "sweep stop", sweep.dStop, error)) {
        return false;
    }
    bool bSteps = false;
    // The sweep's options must follow its two frequencies directly. The first word that is not one
    // of them ends the sweep and goes back to the main loop.
    while (!args.AtEnd() && std::find(kSweepOptionWords.begin(), kSweepOptionWords.end(),
                                      args.Peek()) != kSweepOptionWords.end()) {
        const std::string option = args.TakeAny();
        if (!parseSweepOption(args, option, sweep, bSteps, error)) return false;
    }
    // Checked only after the last option, so their order does not matter: "--step 2 --log" and
    // "--log --step 2" mean the same.
    return checkSweep(sweep, bSteps, error);
}

// serve [--listen [HOST:]PORT]
bool parseServe(CArgs& args, SCtlCommand& command, std::string& error) {
    // Without --listen the address keeps its initial value. The form of a given address is not
    // examined here.
    if (args.AtEnd() || args.Peek() != "--listen") return true;
    args.TakeAny();
    return args.Take("listen address", command.strListen, error);
}

// watch [--interval MS]: how often the generator is asked for its state.
bool parseWatch(CArgs& args, SCtlCommand& command, std::string& error) {
    // Set before the option is looked for, so that a watch without --interval has its default.
    command.nValue = kDefaultWatchIntervalMs;
    if (args.AtEnd() || args.Peek() != kIntervalWord) return true;
    args.TakeAny();
    return takeInt(args, kIntervalWord, "milliseconds", kMinWatchIntervalMs, kMaxWatchIntervalMs,
                   command.nValue, error);
}

// setup list | setup save NAME | setup load NAME | setup rm NAME. A name is the next argument
// whatever it is, so that a setup may be called "status".
bool parseSetup(CArgs& args, SCtlCommand& command, std::string& error) {
    // Parallel to kSetupWords: the position of the word found picks the kind, so the two lists
    // must keep the same order.
    constexpr std::array<ECtlCommand, kSetupWords.size()> kKinds{
        ECtlCommand::kSetupList, ECtlCommand::kSetupSave, ECtlCommand::kSetupLoad,
        ECtlCommand::kSetupRemove};
    // At the end of the arguments an empty word stands in; it matches no entry, and the message
    // then leaves out its "not ..." part.
    const std::string word = args.AtEnd() ? std::string() : args.TakeAny();
    const auto at = std::find(kSetupWords.begin(), kSetupWords.end(), word);
    if (at == kSetupWords.end()) {
        error = "setup takes list, save NAME, load NAME or rm NAME" +
                (word.empty() ? std::string() : ", not " + quoted(word));
        return false;
    }
    // Replaces the kind that parseCommand took from the command table, so that the run and
    // CommandText can tell the four apart.
    command.eKind = kKinds[static_cast<std::size_t>(at - kSetupWords.begin())];
    if (command.eKind == ECtlCommand::kSetupList) return true;
    if (args.AtEnd()) {
        error = "setup " + word + " needs the setup's NAME";
        return false;
    }
    command.strName = args.TakeAny();
    // NameProblem's text serves as the result too: an empty one means that the name is accepted.
    error = setups::NameProblem(command.strName);
    return error.empty();
}

// save SLOT [--name TEXT]: the slot's name for the panel and status; "" takes it away.
bool parseSave(CArgs& args, SCtlCommand& command, std::string& error) {
    if (!parseSlot(args, command, error)) return false;
    if (args.AtEnd() || args.Peek() != kSlotNameWord) return true;
    args.TakeAny();
    if (args.AtEnd()) {
        error = "--name needs the slot's name, \"\" for none";
        return false;
    }
    // Tells an empty name given on purpose from no --name at all; in both cases strName is empty.
    // "--name=" gives an empty name too, as splitEquals turns it into two arguments.
    command.bName = true;
    command.strName = args.TakeAny();
    // An empty name is a request to remove the name, so it does not go through NameProblem.
    if (command.strName.empty()) return true;
    error = setups::NameProblem(command.strName);
    return error.empty();
}

using ParseArgs = bool (*)(CArgs& args, SCtlCommand& command, std::string& error);

// Each kind is listed and there is no default, so a compiler that checks switches can point out a
// kind added later. Kinds that only break take no arguments.
ParseArgs parserOf(ECtlCommand eKind) {
    switch (eKind) {
        case ECtlCommand::kWave:
            return &parseWave;
        case ECtlCommand::kFrequency:
            return &parseFrequency;
        case ECtlCommand::kAmplitude:
        case ECtlCommand::kOffset:
            return &parseLevel;
        case ECtlCommand::kFilter:
            return &parseFilter;
        case ECtlCommand::kRecall:
            return &parseSlot;
        case ECtlCommand::kSave:
            return &parseSave;
        case ECtlCommand::kSweep:
            return &parseSweep;
        case ECtlCommand::kServe:
            return &parseServe;
        case ECtlCommand::kWatch:
            return &parseWatch;
        case ECtlCommand::kSetupList:
        case ECtlCommand::kSetupSave:
        case ECtlCommand::kSetupLoad:
        case ECtlCommand::kSetupRemove:
            return &parseSetup;
        case ECtlCommand::kStatus:
        case ECtlCommand::kPorts:
        case ECtlCommand::kFind:
            break;
    }
    return &parseNothing;
}

bool isCommandName(std::string_view word) {
    // An exact comparison, case included: "Status" is not a command, though suggestion will offer
    // "status" for it.
    return std::any_of(kCommandWords.begin(), kCommandWords.end(),
                       [word](const SCommandWord& c) { return c.name == word; });
}

// Edits from one word to the other, a swap of two neighbours counting as one: "stauts" is one
// from "status".
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the number of edits from the first i characters of a to the first j of b. The
    // first row and column are plain insertions and deletions. The table grows with the product of
    // both lengths, so callers must keep the words short.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The last two characters of both prefixes are each other's swap, so the count goes on
            // from before the pair. For "stauts" and "status" this applies at i = j = 5: d[3][3]
            // is 0, so the result is 1 where two replacements would make 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// ": did you mean NAME?" for the nearest name, or "" when none is near.
std::string suggestion(std::string_view typed, std::span<const std::string_view> names) {
    if (typed.size() > kMaxQuotedChars) return {};  // no table of a pasted megabyte
    std::string_view best;
    // One more than the most allowed, so the strict comparison below accepts at most
    // kMaxSuggestionEdits and, among equally near names, keeps the first in the table.
    std::size_t nBest = kMaxSuggestionEdits + 1;
    for (const std::string_view name : names) {
        const std::size_t n = editDistance(lower(typed), name);
        // The second test asks more of short names: for "amp" n must be below 2, so "anp" at one
        // edit suggests it and "ab" at two does not. typed is lowered first, so a name in the
        // wrong case is 0 edits away.
        if (n < nBest && n < name.size() - 1) {
            best = name;
            nBest = n;
        }
    }
    return best.empty() ? std::string() : ": did you mean " + std::string(best) + "?";
}

// The last --port counts: what an earlier one chose goes.
bool parsePort(CArgs& args, SCtlOptions& options, std::string& error) {
    std::string text;
    if (!args.Take("port after --port (a number from 1 to 20 or a device path)", text, error)) {
        return false;
    }
    return ParsePortValue(text, options, error);
}

// The long name of an option typed either way; "" for none.
std::string_view longOption(std::string_view typed) {
    for (const SOptionWord& option : kOptionWords) {
        // Without the test for an empty short name, an empty argument would match any option that
        // has none. AsksForJson passes every argument here, empty ones included.
        if (typed == option.name || (!option.shortName.empty() && typed == option.shortName)) {
            return option.name;
        }
    }
    return {};
}

// An option of the run; "--name=value" is taken as "--name value".
bool parseOption(const std::string& typed, CArgs& args, SCtlOptions& options, std::string& error) {
    const std::string_view option = longOption(typed);
    // The assignment is also the result: the flag is set and true is returned. These options take
    // no value, so in "--json=1" the 1 is left over and is read as a command.
    if (option == "--json") return options.bJson = true;
    if (option == "--trace") return options.bTrace = true;
    if (option == "--verify") return options.bVerify = true;
    if (option == "--help") return options.bHelp = true;
    if (option == "--version") return options.bVersion = true;
    if (option == "--port") return parsePort(args, options, error);
    if (option == "--timeout") {
        return takeInt(args, "--timeout", "milliseconds", 1, kMaxTimeoutMs, options.nTimeoutMs,
                       error);
    }
    std::vector<std::string_view> names;
    for (const SOptionWord& entry : kOptionWords) names.push_back(entry.name);
    // A sweep's option reaches this point only when it does not directly follow a sweep, as in
    // "status --steps 5". It gets a message of its own, since "unknown option" would mislead.
    if (std::find(kSweepOptionWords.begin(), kSweepOptionWords.end(), typed) !=
        kSweepOptionWords.end()) {
        error = typed + " belongs to a sweep: sweep START STOP " + typed + " ...";
        return false;
    }
    error = "unknown option " + quoted(typed) + suggestion(typed, names);
    return false;
}

bool parseCommand(const std::string& name, CArgs& args, SCtlOptions& options, std::string& error) {
    for (const SCommandWord& syntax : kCommandWords) {
        if (name != syntax.name) continue;
        // A fresh command each time; it joins the list only after its parser has succeeded, so a
        // refused command leaves no half-filled entry behind.
        SCtlCommand command;
        command.eKind = syntax.eKind;
        if (!parserOf(syntax.eKind)(args, command, error)) return false;
        options.commands.push_back(command);
        return true;
    }
    std::vector<std::string_view> names;
    for (const SCommandWord& syntax : kCommandWords) names.push_back(syntax.name);
    error = "unknown command " + quoted(name) + suggestion(name, names);
    return false;
}

// "--name=value" as two arguments.
std::vector<std::string> splitEquals(std::span<const std::string> args) {
    std::vector<std::string> split;
    for (const std::string& arg : args) {
        // Split at the first '=' only, so a value may contain more of them: "--name=a=b" gives
        // "--name" and "a=b". Short options and plain words are left whole.
        const std::size_t equals = arg.find('=');
        if (arg.starts_with("--") && equals != std::string::npos) {
            split.push_back(arg.substr(0, equals));
            split.push_back(arg.substr(equals + 1));
        } else {
            split.push_back(arg);
        }
    }
    return split;
}

bool isOption(std::string_view word) {
    // Decides only where an option or a command is due. A short option is exactly two characters,
    // so "-jh" is not taken as two of them but goes to parseCommand and is refused there.
    return word.starts_with("--") || (word.size() == 2 && word.front() == '-');
}

}  // namespace

// options is filled as the parse goes on, so after a false it may hold what came before the error;
// the caller must go by the result. Options may stand before, between or after the commands.
bool ParseCtlCommandLine(std::span<const std::string> rawArgs, char decimalPoint,
                         SCtlOptions& options, std::string& error) {
    const std::vector<std::string> split = splitEquals(rawArgs);
    CArgs args(split, decimalPoint);
    options.decimalPoint = decimalPoint;
    while (!args.AtEnd()) {
        // Each round takes at least this word, so the loop ends whatever the parsers leave unread.
        const std::string word = args.TakeAny();
        if (!(isOption(word) ? parseOption(word, args, options, error)
                             : parseCommand(word, args, options, error))) {
            return false;
        }
    }
    // Help and version need no command, so a line with only one of them is complete.
    if (options.commands.empty() && !options.bHelp && !options.bVersion) {
        error = "no command given";
        return false;
    }
    // Saving and loading a setup are left out on purpose of the test: "setup load bench freq 1k"
    // is a valid run of two commands.
    const auto standsAlone = [](const SCtlCommand& c) {
        return c.eKind == ECtlCommand::kPorts || c.eKind == ECtlCommand::kFind ||
               c.eKind == ECtlCommand::kServe || c.eKind == ECtlCommand::kWatch ||
               c.eKind == ECtlCommand::kSetupList || c.eKind == ECtlCommand::kSetupRemove;
    };
    // Known only after the whole line is read, since the second command may come after the one
    // that stands alone.
    if (options.commands.size() > 1 &&
        std::any_of(options.commands.begin(), options.commands.end(), standsAlone)) {
        error =
            "ports, find, serve, watch, setup list and setup rm stand alone, without other "
            "commands";
        return false;
    }
    return true;
}

bool ParsePortValue(const std::string& text, SCtlOptions& options, std::string& error) {
    // Both fields are replaced before any check, so nothing of an earlier port remains. nPort
    // stays 0 for a device path and after a failure; strPort holds the text as given in every
    // case.
    options.nPort = 0;
    options.strPort = text;
    // Has to come before the digit test, because all_of is true for an empty text.
    if (text.empty()) {
        error = "--port needs a port number or a device path";
        return false;
    }
    if (text.size() > kMaxDevicePathChars) {
        error = "--port " + quoted(text) + " is longer than any device path (" +
                std::to_string(kMaxDevicePathChars) + " characters at most)";
        return false;
    }
    const bool bNumber =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Text made of digits alone is never a path: "21" is refused as a port number out of range,
    // while "./21" is a path. Whether the device exists is not looked at here.
    if (!bNumber) return true;  // a device path
    int nPort = 0;
    if (ParseInt(text, nPort) && IsPortNumber(nPort)) {
        options.nPort = nPort;
        return true;
    }
    error = "--port takes a port number from " + std::to_string(kFirstPortNumber) + " to " +
            std::to_string(kLastPortNumber) + " or a device path, not " + quoted(text);
    return false;
}

// Needs no parse and no SCtlOptions, so it can be asked of a command line that ParseCtlCommandLine
// has refused. "-j" counts too, through longOption.
bool AsksForJson(std::span<const std::string> args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return longOption(arg) == "--json"; });
}

std::string CommandText(const SCtlCommand& command, char decimalPoint) {
    const auto syntax =
        std::find_if(kCommandWords.begin(), kCommandWords.end(),
                     [&](const SCommandWord& c) { return c.eKind == command.eKind; });
    // The fallback covers a kind that the table does not list. The setup kinds do not use this
    // name; their text is written out below.
    const std::string name(syntax != kCommandWords.end() ? syntax->name : "command");
    switch (command.eKind) {
        case ECtlCommand::kWave:
            return name + " " +
                   std::string(res::GeneratorCaption(res::IDC_WAVE_FIRST + command.nValue));
        case ECtlCommand::kFrequency:
            return name + " " + figure(command.dValue, decimalPoint);
        case ECtlCommand::kAmplitude:
            // nValue is a level and not the volts typed, so the text shows the level's own label,
            // which may differ a little from the argument.
            return name + " " +
                   LocalizedNumber(
                       levels::AmplitudeText(static_cast<unsigned>(command.nValue)).c_str(),
                       decimalPoint);
        case ECtlCommand::kOffset:
            return name + " " +
                   LocalizedNumber(
                       levels::OffsetText(static_cast<unsigned>(command.nValue)).c_str(),
                       decimalPoint);
        case ECtlCommand::kFilter:
            return name + " " +
                   std::string(res::GeneratorCaption(res::IDC_FILTER_FIRST + command.nValue));
        case ECtlCommand::kRecall:
        case ECtlCommand::kSave:
            // Undoes the shift made in parseSlot: slot 1 is kept as 0 and shown as 1 again.
            return name + " " + std::to_string(command.nValue + 1);
        case ECtlCommand::kSweep:
            // Only the two ends are named; steps, dwell and --log are left out.
            return name + " " + figure(command.sweep.dStart, decimalPoint) + " " +
                   figure(command.sweep.dStop, decimalPoint);
        case ECtlCommand::kSetupList:
            return "setup list";
        case ECtlCommand::kSetupSave:
            return "setup save " + command.strName;
        case ECtlCommand::kSetupLoad:
            return "setup load " + command.strName;
        case ECtlCommand::kSetupRemove:
            return "setup rm " + command.strName;
        case ECtlCommand::kStatus:
        case ECtlCommand::kPorts:
        case ECtlCommand::kFind:
        case ECtlCommand::kServe:
        case ECtlCommand::kWatch:
            break;
    }
    return name;
}

std::vector<double> SweepPoints(const SSweep& sweep) {
    std::vector<double> points;
    // A sweep without a count, such as one that checkSweep has not filled in, gives no points.
    if (sweep.nSteps < 1) return points;
    // The number of gaps. It is 0 only for a single point, which checkSweep produces when --step
    // is used with equal ends, and that branch does not divide by it.
    const double last = static_cast<double>(sweep.nSteps - 1);
    const double direction = sweep.dStop >= sweep.dStart ? 1.0 : -1.0;
    for (int i = 0; i < sweep.nSteps; ++i) {
        const double at = static_cast<double>(i);
        double value = 0.0;
        if (sweep.dStep > 0.0) {
            // Each point is worked out from the start, not from the point before, so rounding
            // errors do not add up. A falling --log sweep gets a negative exponent: 1000 to 100 by
            // 2 gives 1000, 500, 250, 125 and then the stop at 100.
            value = sweep.bLog ? sweep.dStart * std::pow(sweep.dStep, direction * at)
                               : sweep.dStart + (direction * sweep.dStep * at);
            // The last step lands on STOP, whatever the step left over.
            if (i == sweep.nSteps - 1 || direction * (value - sweep.dStop) > 0.0) {
                value = sweep.dStop;
            }
        } else if (sweep.bLog) {
            // Equal ratios between neighbours: 100 to 10000 in 3 steps gives 100, 1000, 10000. A
            // stop below the start makes the ratio less than 1, so a falling sweep needs no
            // direction here.
            value = sweep.dStart * std::pow(sweep.dStop / sweep.dStart, at / last);
        } else {
            value = sweep.dStart + ((sweep.dStop - sweep.dStart) * at / last);
        }
        // The last point is the stop itself and not a computed value, which pow or the division
        // could leave slightly off.
        points.push_back(i == sweep.nSteps - 1 ? sweep.dStop : value);
    }
    return points;
}

namespace {

// The help text, its ranges and defaults taken from the constants that the parser holds to.
std::string usageText() {
    // The help always uses '.', whatever the locale, unlike the messages of the parser. Only the
    // figures built from constants follow a change by themselves; command names, examples and the
    // 143 and 129 at the end are typed in and must be kept in step by hand.
    const std::string volts = figure(levels::kMaxLevelVolts, '.');
    const std::string slots = std::to_string(protocol::kSlotCount);
    // The empty std::string starts the chain, because two string literals cannot be added to each
    // other.
    return std::string() + "Usage: kolvane-ctl [OPTIONS] COMMAND [ARGS] [COMMAND [ARGS]]...\n" +
           "Sets and reads the function generator on its serial port; the commands run in order, "
           "each\n" +
           "acknowledged by the generator before the next.\n" + "\n" + "Commands:\n" +
           "  status                 read and print the generator's state\n" +
           "  wave NAME              sinus (sine), triangle, saw, saw-inv, square, video, "
           "serial,\n" +
           "                         serial-inv, or the panel's captions (\"Saw inv.\", \"B/W "
           "Video\")\n" +
           "  freq VALUE             frequency in Hz, or bit rate in Bd on the serial "
           "waveforms:\n" +
           "                         " + figure(frequency::kMinEditFrequency, '.') + " to " +
           figure(frequency::kMaxEditFrequency, '.') +
           " (\"1k\", \"1K\", \"2.5kHz\", \"1 kHz\", \"200m\", \"9600Bd\",\n" +
           "                         \"3e3\"; m is milli, M mega)\n" +
           "  amp VOLTS              amplitude, 0 to " + volts +
           " (the nearest level; \"3.3\", \"3.3V\", \"3300mV\")\n" +
           "  offset VOLTS           offset, -" + volts + " to 0\n" +
           "  filter NAME            none, 100k, 8k or 600 (or the corner: \"8kHz\", \"600 "
           "Hz\")\n" +
           "  recall SLOT            select memory slot 1 to " + slots +
           ", then print the state\n" + "  save SLOT [--name TEXT]\n" +
           "                         store the current setting in memory slot 1 to " + slots +
           "; --name names the\n" +
           "                         slot for the panel and status (\"\" takes the name away)\n" +
           "  sweep START STOP (--steps N | --step F) [--log] [--dwell MS]\n" +
           "                         frequency steps from START to STOP inclusive: N in all, or F "
           "apart\n" +
           "                         (with --log geometric, F then a factor); MS to wait after "
           "each\n" +
           "  ports                  list the serial devices and the port numbers that name "
           "them\n" +
           "  find                   ask each device for a status record; print the one that "
           "answers\n" +
           "                         and its port number (exit 1 when none answers)\n" +
           "  serve [--listen [HOST:]PORT]\n" +
           "                         serve SCPI on TCP (127.0.0.1:5025) until stopped: PyVISA,\n" +
           "                         PyMeasure and other lab tools drive the generator\n" +
           "  watch [--interval MS]  print each change of the generator's state, front panel "
           "keys\n" +
           "                         included, one line (with --json one object) a change, "
           "until\n" +
           "                         Ctrl-C; asks for the state every MS (" +
           std::to_string(kDefaultWatchIntervalMs) + ")\n" +
           "  setup save NAME        keep the generator's setting (wave, frequency, amplitude, "
           "offset,\n" +
           "                         filter) on this computer under NAME\n" +
           "  setup load NAME        apply a kept setup, the amplitude lowered first or raised "
           "last\n" +
           "  setup list             the kept setups (with --json as JSON), and files that are "
           "not\n" +
           "  setup rm NAME          remove a kept setup\n" + "\n" + "Options:\n" +
           "  -p, --port N|PATH      port number " + std::to_string(kFirstPortNumber) + " to " +
           std::to_string(kLastPortNumber) + " as the panel maps it, or a device path;\n" +
           "                         without it KOLVANE_PORT, then the panel's stored port; the\n" +
           "                         last --port counts\n" +
           "  -t, --timeout MS       how long to wait for each answer (" +
           std::to_string(SCtlOptions{}.nTimeoutMs) + ")\n" +
           "  -j, --json             print one JSON object with the final state, nothing else; "
           "a\n" +
           "                         failure too: {\"error\": \"...\", \"exit\": N} (the text "
           "stays on stderr)\n" +
           "  --verify               read the state back at the end and name what was not taken\n" +
           "  --trace                every byte written and read on stderr, with its meaning\n" +
           "  -h, --help             this text\n" + "  -V, --version          the version\n" +
           "\n" + "Exit status: " + std::to_string(kExitDone) + " done, " +
           std::to_string(kExitNoAnswer) +
           " the generator did not answer or the output was lost, " + std::to_string(kExitUsage) +
           " usage or value\n" + "out of range (nothing sent), " + std::to_string(kExitPort) +
           " the port cannot be used, " + std::to_string(kExitNotTaken) +
           " --verify found a value not taken,\n" + std::to_string(kExitInterrupted) +
           " interrupted (143 SIGTERM, 129 SIGHUP).\n";
}

}  // namespace

std::string_view CtlUsage() {
    // Built on the first call and then kept, so the returned view stays valid after the function
    // has returned.
    static const std::string text = usageText();
    return text;
}
