// SPDX-License-Identifier: MIT
#include "ctl/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "framework/number_text.h"
#include "framework/si_value.h"
#include "generator/frequency.h"
#include "generator/levels.h"
#include "generator/protocol.h"
#include "link/port_names.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

constexpr int kMaxTimeoutMs = 3600000;
constexpr int kMaxSweepSteps = 1000000;
constexpr int kMaxDwellMs = 3600000;
// A step count that comes out a hair above a whole number by rounding is that whole number.
constexpr double kStepCountSlack = 1e-9;

// The arguments still to read, and the locale's separator for the values among them.
class CArgs {
public:
    CArgs(std::span<const std::string> args, char decimalPoint)
        : m_args(args), m_decimalPoint(decimalPoint) {}
    bool AtEnd() const { return m_nNext >= m_args.size(); }
    const std::string& Peek() const { return m_args[m_nNext]; }
    // The next argument, or false with a message naming what it was to be.
    bool Take(std::string_view what, std::string& value, std::string& error) {
        if (AtEnd()) {
            error = "missing " + std::string(what);
            return false;
        }
        value = m_args[m_nNext++];
        return true;
    }
    char DecimalPoint() const { return m_decimalPoint; }

private:
    std::span<const std::string> m_args;
    std::size_t m_nNext = 0;
    char m_decimalPoint;
};

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// A name as typed, or a caption of the panel's radios, case aside; -1 when it is neither.
template <std::size_t N>
int lookUpName(std::string_view text, const std::array<std::string_view, N>& names,
               const std::array<int, N>& values, int nFirstId, int nCount) {
    const std::string typed = lower(text);
    for (std::size_t i = 0; i < N; ++i) {
        if (typed == names[i]) return values[i];
    }
    for (int i = 0; i < nCount; ++i) {
        if (typed == lower(res::GeneratorCaption(nFirstId + i))) return i;
    }
    return -1;
}

int waveIndex(std::string_view text) {
    constexpr std::array<std::string_view, 9> kNames{
        "sinus", "sine", "triangle", "saw", "saw-inv", "square", "video", "serial", "serial-inv"};
    constexpr std::array<int, 9> kIndexes{0, 0, 1, 2, 3, 4, 5, 6, 7};
    return lookUpName(text, kNames, kIndexes, res::IDC_WAVE_FIRST, protocol::kWaveCount);
}

int filterIndex(std::string_view text) {
    constexpr std::array<std::string_view, 4> kNames{"none", "100k", "8k", "600"};
    constexpr std::array<int, 4> kIndexes{0, 1, 2, 3};
    return lookUpName(text, kNames, kIndexes, res::IDC_FILTER_FIRST, protocol::kFilterCount);
}

bool takeFrequency(CArgs& args, std::string_view what, double& value, std::string& error) {
    std::string text;
    if (!args.Take(what, text, error)) return false;
    if (!ParseSiValue(text, kFrequencyUnits, args.DecimalPoint(), value)) {
        error = std::string(what) + " \"" + text + "\" is not a number";
        return false;
    }
    if (value >= frequency::kMinEditFrequency && value <= frequency::kMaxEditFrequency) {
        return true;
    }
    error = std::string(what) + " " + text +
            " is out of range: " + FormatDouble(frequency::kMinEditFrequency) + " to " +
            FormatDouble(frequency::kMaxEditFrequency) + " (Hz, or Bd on the serial waveforms)";
    return false;
}

bool takeInt(CArgs& args, std::string_view what, int nMin, int nMax, int& value,
             std::string& error) {
    std::string text;
    if (!args.Take(what, text, error)) return false;
    if (ParseInt(text, value) && value >= nMin && value <= nMax) return true;
    error = std::string(what) + " must be a whole number from " + std::to_string(nMin) + " to " +
            std::to_string(nMax) + ", not \"" + text + "\"";
    return false;
}

bool parseWave(CArgs& args, SCtlCommand& command, std::string& error) {
    std::string text;
    if (!args.Take("waveform", text, error)) return false;
    command.nValue = waveIndex(text);
    if (command.nValue >= 0) return true;
    error = "unknown waveform \"" + text +
            "\": sinus, triangle, saw, saw-inv, square, video, serial or serial-inv";
    return false;
}

bool parseFrequency(CArgs& args, SCtlCommand& command, std::string& error) {
    return takeFrequency(args, "frequency", command.dValue, error);
}

// A level in volts becomes the level byte whose label is nearest.
bool parseLevel(CArgs& args, SCtlCommand& command, std::string& error) {
    const bool bAmplitude = command.eKind == ECtlCommand::kAmplitude;
    const std::string_view what = bAmplitude ? "amplitude" : "offset";
    std::string text;
    if (!args.Take(what, text, error)) return false;
    double volts = 0.0;
    if (!ParseSiValue(text, kVoltageUnits, args.DecimalPoint(), volts)) {
        error = std::string(what) + " \"" + text + "\" is not a number";
        return false;
    }
    command.nValue =
        bAmplitude ? levels::NearestAmplitudeLevel(volts) : levels::NearestOffsetLevel(volts);
    if (command.nValue >= 0) return true;
    error = std::string(what) + " " + text + " is out of range: " +
            (bAmplitude ? "0 to 4.81 V" : "-4.81 to 0 V (the offset is never positive)");
    return false;
}

bool parseFilter(CArgs& args, SCtlCommand& command, std::string& error) {
    std::string text;
    if (!args.Take("filter", text, error)) return false;
    command.nValue = filterIndex(text);
    if (command.nValue >= 0) return true;
    error = "unknown filter \"" + text + "\": none, 100k, 8k or 600";
    return false;
}

bool parseSlot(CArgs& args, SCtlCommand& command, std::string& error) {
    if (!takeInt(args, "memory slot", 1, protocol::kSlotCount, command.nValue, error)) {
        return false;
    }
    --command.nValue;  // the radios count from 1, the generator from 0
    return true;
}

bool parseNothing(CArgs&, SCtlCommand&, std::string&) {
    return true;
}

bool checkSweep(SSweep& sweep, bool bSteps, std::string& error) {
    if (bSteps == (sweep.dStep > 0.0)) {
        error = "sweep takes either --steps N or --step F";
        return false;
    }
    if (bSteps) return true;
    if (sweep.bLog && !(sweep.dStep > 1.0)) {
        error = "a --log sweep's --step is a factor above 1";
        return false;
    }
    const double span =
        sweep.bLog
            ? std::log(std::max(sweep.dStart, sweep.dStop) / std::min(sweep.dStart, sweep.dStop)) /
                  std::log(sweep.dStep)
            : std::fabs(sweep.dStop - sweep.dStart) / sweep.dStep;
    if (!(span < kMaxSweepSteps)) {
        error = "sweep of more than " + std::to_string(kMaxSweepSteps) + " steps";
        return false;
    }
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
        bSteps = true;
        return takeInt(args, "--steps", 2, kMaxSweepSteps, sweep.nSteps, error);
    }
    if (option == "--dwell") return takeInt(args, "--dwell", 0, kMaxDwellMs, sweep.nDwellMs, error);
    std::string text;
    if (!args.Take("--step", text, error)) return false;
    if (ParseSiValue(text, kFrequencyUnits, args.DecimalPoint(), sweep.dStep) && sweep.dStep > 0) {
        return true;
    }
    error = "--step must be a positive number, not \"" + text + "\"";
    return false;
}

bool parseSweep(CArgs& args, SCtlCommand& command, std::string& error) {
    SSweep& sweep = command.sweep;
    if (!takeFrequency(args, "sweep start", sweep.dStart, error) ||
        !takeFrequency(args, "sweep stop", sweep.dStop, error)) {
        return false;
    }
    bool bSteps = false;
    constexpr std::array<std::string_view, 4> kOptions{"--log", "--steps", "--step", "--dwell"};
    while (!args.AtEnd() &&
           std::find(kOptions.begin(), kOptions.end(), args.Peek()) != kOptions.end()) {
        std::string option;
        args.Take("option", option, error);
        if (!parseSweepOption(args, option, sweep, bSteps, error)) return false;
    }
    return checkSweep(sweep, bSteps, error);
}

// The commands by name. A new command is a line here and a case in the runner.
struct SCommandSyntax {
    std::string_view name;
    ECtlCommand eKind;
    bool (*parse)(CArgs& args, SCtlCommand& command, std::string& error);
};
constexpr std::array<SCommandSyntax, 11> kCommands{{
    {"ports", ECtlCommand::kPorts, &parseNothing},
    {"find", ECtlCommand::kFind, &parseNothing},
    {"status", ECtlCommand::kStatus, &parseNothing},
    {"wave", ECtlCommand::kWave, &parseWave},
    {"freq", ECtlCommand::kFrequency, &parseFrequency},
    {"amp", ECtlCommand::kAmplitude, &parseLevel},
    {"offset", ECtlCommand::kOffset, &parseLevel},
    {"filter", ECtlCommand::kFilter, &parseFilter},
    {"recall", ECtlCommand::kRecall, &parseSlot},
    {"save", ECtlCommand::kSave, &parseSlot},
    {"sweep", ECtlCommand::kSweep, &parseSweep},
}};

// The last --port counts: what an earlier one chose goes.
bool parsePort(CArgs& args, SCtlOptions& options, std::string& error) {
    options.nPort = 0;
    if (!args.Take("port after --port", options.strPort, error)) return false;
    const bool bNumber =
        !options.strPort.empty() && std::all_of(options.strPort.begin(), options.strPort.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
    if (options.strPort.empty()) {
        error = "--port needs a port number or a device path";
        return false;
    }
    if (!bNumber) return true;  // a device path
    int nPort = 0;
    if (ParseInt(options.strPort, nPort) && nPort >= kFirstPortNumber && nPort <= kLastPortNumber) {
        options.nPort = nPort;
        return true;
    }
    error = "--port takes a port number from 1 to 20 or a device path, not " + options.strPort;
    return false;
}

// An option of the run; "--name=value" is taken as "--name value".
bool parseOption(const std::string& option, CArgs& args, SCtlOptions& options, std::string& error) {
    if (option == "--json") return options.bJson = true;
    if (option == "--trace") return options.bTrace = true;
    if (option == "--verify") return options.bVerify = true;
    if (option == "--help" || option == "-h") return options.bHelp = true;
    if (option == "--version") return options.bVersion = true;
    if (option == "--port") return parsePort(args, options, error);
    if (option == "--timeout") {
        return takeInt(args, "--timeout", 1, kMaxTimeoutMs, options.nTimeoutMs, error);
    }
    error = "unknown option " + option;
    return false;
}

bool parseCommand(const std::string& name, CArgs& args, SCtlOptions& options, std::string& error) {
    for (const SCommandSyntax& syntax : kCommands) {
        if (name != syntax.name) continue;
        SCtlCommand command;
        command.eKind = syntax.eKind;
        if (!syntax.parse(args, command, error)) return false;
        options.commands.push_back(command);
        return true;
    }
    error = "unknown command \"" + name + "\"";
    return false;
}

// "--name=value" as two arguments.
std::vector<std::string> splitEquals(std::span<const std::string> args) {
    std::vector<std::string> split;
    for (const std::string& arg : args) {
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

}  // namespace

bool ParseCtlCommandLine(std::span<const std::string> rawArgs, char decimalPoint,
                         SCtlOptions& options, std::string& error) {
    const std::vector<std::string> split = splitEquals(rawArgs);
    CArgs args(split, decimalPoint);
    while (!args.AtEnd()) {
        std::string word;
        args.Take("argument", word, error);
        const bool bOption = word.starts_with("--") || word == "-h";
        if (!(bOption ? parseOption(word, args, options, error)
                      : parseCommand(word, args, options, error))) {
            return false;
        }
    }
    if (options.commands.empty() && !options.bHelp && !options.bVersion) {
        error = "no command given";
        return false;
    }
    const auto standsAlone = [](const SCtlCommand& c) {
        return c.eKind == ECtlCommand::kPorts || c.eKind == ECtlCommand::kFind;
    };
    if (options.commands.size() > 1 &&
        std::any_of(options.commands.begin(), options.commands.end(), standsAlone)) {
        error = "ports and find stand alone, without other commands";
        return false;
    }
    return true;
}

std::vector<double> SweepPoints(const SSweep& sweep) {
    std::vector<double> points;
    if (sweep.nSteps < 1) return points;
    const double last = static_cast<double>(sweep.nSteps - 1);
    const double direction = sweep.dStop >= sweep.dStart ? 1.0 : -1.0;
    for (int i = 0; i < sweep.nSteps; ++i) {
        const double at = static_cast<double>(i);
        double value = 0.0;
        if (sweep.dStep > 0.0) {
            value = sweep.bLog ? sweep.dStart * std::pow(sweep.dStep, direction * at)
                               : sweep.dStart + (direction * sweep.dStep * at);
            // The last step lands on STOP, whatever the step left over.
            if (i == sweep.nSteps - 1 || direction * (value - sweep.dStop) > 0.0) {
                value = sweep.dStop;
            }
        } else if (sweep.bLog) {
            value = sweep.dStart * std::pow(sweep.dStop / sweep.dStart, at / last);
        } else {
            value = sweep.dStart + ((sweep.dStop - sweep.dStart) * at / last);
        }
        points.push_back(i == sweep.nSteps - 1 ? sweep.dStop : value);
    }
    return points;
}

std::string_view CtlUsage() {
    return R"(Usage: kolvane-ctl [OPTIONS] COMMAND [ARGS] [COMMAND [ARGS]]...
Sets and reads the function generator on its serial port; the commands run in order, each
acknowledged by the generator before the next.

Commands:
  status                 read and print the generator's state
  wave NAME              sinus (sine), triangle, saw, saw-inv, square, video, serial,
                         serial-inv, or the panel's captions ("Saw inv.", "B/W Video")
  freq VALUE             frequency in Hz, or bit rate in Bd on the serial waveforms:
                         0.2 to 150000 ("1k", "2.5kHz", "200m", "9600Bd", "3e3")
  amp VOLTS              amplitude, 0 to 4.81 (the nearest level)
  offset VOLTS           offset, -4.81 to 0
  filter NAME            none, 100k, 8k or 600
  recall SLOT            select memory slot 1 to 8, then print the state
  save SLOT              store the current setting in memory slot 1 to 8
  sweep START STOP (--steps N | --step F) [--log] [--dwell MS]
                         frequency steps from START to STOP inclusive: N in all, or F apart
                         (with --log geometric, F then a factor); MS to wait after each
  ports                  list the serial devices and the port numbers that name them
  find                   ask each device for a status record; print the one that answers
                         and its port number (exit 1 when none answers)

Options:
  --port N|PATH          port number 1 to 20 as the panel maps it, or a device path;
                         without it the panel's stored port; the last --port counts
  --timeout MS           how long to wait for each answer (1000)
  --json                 print one JSON object with the final state, nothing else
  --verify               read the state back at the end and name what was not taken
  --trace                every byte written and read on stderr, with its meaning
  --help, --version

Exit status: 0 done, 1 the generator did not answer, 2 usage or value out of range (nothing
sent), 3 the port cannot be used, 4 --verify found a value not taken, 130 interrupted.
)";
}
