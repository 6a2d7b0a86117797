// SPDX-License-Identifier: MIT
#include "ctl/remote_runner.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/json_text.h"
#include "ctl/watch.h"
#include "framework/number_text.h"
#include "protocol/levels.h"

namespace {

// The short forms FUNC? and OUTP:FILT? answer, in wave and filter index order.
constexpr std::array<std::string_view, 8> kShapes{"SIN", "TRI", "RAMP", "NRAM",
                                                  "SQU", "VID", "SER",  "NSER"};
constexpr std::array<std::string_view, 4> kFilters{"NONE", "LP100K", "LP8K", "LP600"};
// ReadState picks the answers out by position, so their order here, their number and kStateFields
// must change together.
constexpr std::string_view kStateQuery = "FUNC?;FREQ?;VOLT?;VOLT:OFFS?;OUTP:FILT?;MEM:SLOT?";
constexpr int kStateFields = 6;
// watch reads the panel's view this often: its poll period, in ms.
constexpr int kPanelReadMs = 100;
// The SCPI errors that stand for the statuses of a run on the port.
constexpr int kNoAcknowledgement = -240, kPortNotReady = -241, kOutOfRange = -222;

// A value as a SCPI number that reads back as the same double.
std::string number(double value) {
    // The shortest text that reads back as the same double takes at most 24 characters, so 32 are
    // enough. The C library's locale plays no part, so the decimal sign is a point as SCPI wants
    // it.
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? std::string(text.data(), end) : "0";
}

// The match is exact, case included; -1 tells ReadState that the panel named a shape or filter
// these tables do not hold.
int indexOf(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The number of parts is one more than the number of semicolons: "a;;b" gives three with an empty
// middle one, and an empty line gives one empty part. ReadState counts on this to refuse a reply
// that is short or long.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(';', start);
        // On the last part end is npos, and substr cuts the oversized length down to what is left.
        parts.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The whole text must be the number: "1.5" passes, while "1.5V", " 1.5" and an empty text fail.
// "nan" and "inf" do parse, so a caller that needs a range has to test it.
bool parseNumber(const std::string& text, double& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

CRemoteRunner::CRemoteRunner(IScpiLink& link, const SCtlOptions& options,
                             CCtlRunner::SEnvironment env)
    : m_link(link), m_options(options), m_env(std::move(env)) {}

// True only when each command has a SCPI form here, since one run goes either wholly through the
// panel or wholly through the port. A kind that is not listed falls to the default and is refused,
// so a new one has to be added both here and in RunCommand.
bool CRemoteRunner::Runs(const SCtlOptions& options) {
    for (const SCtlCommand& command : options.commands) {
        switch (command.eKind) {
            case ECtlCommand::kStatus:
            case ECtlCommand::kWave:
            case ECtlCommand::kFrequency:
            case ECtlCommand::kAmplitude:
            case ECtlCommand::kOffset:
            case ECtlCommand::kFilter:
            case ECtlCommand::kRecall:
            case ECtlCommand::kSweep:
            case ECtlCommand::kWatch:
                break;
            case ECtlCommand::kSave:
                // *SAV carries the slot's number alone, so a save that also sets a name cannot go
                // this way.
                if (command.bName) return false;
                break;
            default:
                return false;
        }
    }
    return !options.commands.empty();
}

int CRemoteRunner::Run() {
    // Watch takes over the whole run when it comes first: it loops until a signal or a failure,
    // and nothing after it is run.
    if (!m_options.commands.empty() && m_options.commands[0].eKind == ECtlCommand::kWatch) {
        return Watch();
    }
    for (const SCtlCommand& command : m_options.commands) {
        // Asked before each command, so that Ctrl-C stops a list between two settings; those
        // already acknowledged stay in force.
        if (m_env.interrupted && m_env.interrupted()) return kExitInterrupted;
        // Kept for the error texts: Set and Failed name the command that was refused or not
        // acknowledged.
        m_strCommand = CommandText(command, m_options.decimalPoint);
        if (const int status = RunCommand(command); status != kExitDone) return status;
    }
    if (m_options.bVerify || m_options.bJson) {
        int status = ReadBack();
        // There is no state to show here. With --json nothing has reached stdout yet, so main
        // turns the text sent to stderr into the JSON of the failure.
        if (status == kExitNoAnswer || status == kExitPort) return status;
        // The comparison needs the state ReadBack has just filled, so it runs only after a good
        // read.
        if (status == kExitDone && m_options.bVerify) status = Verify();
        if (m_options.bJson) m_env.out(StatusJson(m_state, ErrorMessage(m_strFaults), status));
        return status;
    }
    return kExitDone;
}

int CRemoteRunner::RunCommand(const SCtlCommand& command) {
    const auto level = [](bool bAmplitude, int value) {
        const auto byte = static_cast<unsigned>(value);
        return std::string(bAmplitude ? levels::AmplitudeText(byte).c_str()
                                      : levels::OffsetText(byte).c_str());
    };
    int status = kExitDone;
    switch (command.eKind) {
        case ECtlCommand::kStatus:
            status = ReadState();
            break;
        case ECtlCommand::kWave:
            // The value indexes kShapes directly, so it must be 0 to 7: 4 sends "FUNC SQU".
            status = Set("FUNC " + std::string(kShapes[static_cast<std::size_t>(command.nValue)]));
            break;
        case ECtlCommand::kFrequency:
            status = Set("FREQ " + number(command.dValue));
            break;
        case ECtlCommand::kAmplitude:
            status = Set("VOLT " + level(true, command.nValue));
            break;
        case ECtlCommand::kOffset:
            status = Set("VOLT:OFFS " + level(false, command.nValue));
            break;
        case ECtlCommand::kFilter:
            status =
                Set("OUTP:FILT " + std::string(kFilters[static_cast<std::size_t>(command.nValue)]));
            break;
        case ECtlCommand::kRecall:
            // Slots count from 0 in the program and from 1 in SCPI: value 0 sends "MEM:SLOT 1",
            // and ReadState takes the 1 off again.
            status = Set("MEM:SLOT " + std::to_string(command.nValue + 1));
            break;
        case ECtlCommand::kSave:
            status = Set("*SAV " + std::to_string(command.nValue + 1));
            break;
        case ECtlCommand::kSweep:
            // A sweep reads the state, notes its frequency and prints by itself, so it skips the
            // common steps below.
            return Sweep(command.sweep);
        default:
            return kExitUsage;
    }
    if (status != kExitDone) return status;
    // What is printed and noted is the panel's value after the setting, not the one typed. Status
    // has already read it above.
    if (command.eKind != ECtlCommand::kStatus && (status = ReadState()) != kExitDone) return status;
    NoteSent(command.eKind);
    const char point = m_options.decimalPoint;
    switch (command.eKind) {
        case ECtlCommand::kStatus:
        case ECtlCommand::kRecall:
            Print(StatusText(m_state, point));
            break;
        case ECtlCommand::kWave:
            Print("wave: " + WaveCaption(m_state.nWave) +
                  "\nfrequency: " + ShownFrequency(m_state, point) + "\n");
            break;
        case ECtlCommand::kFrequency:
            Print("frequency: " + ShownFrequency(m_state, point) + "\n");
            break;
        case ECtlCommand::kAmplitude:
            Print("amplitude: " + ShownAmplitude(m_state.nAmplitudeLevel, point) + "\n");
            break;
        case ECtlCommand::kOffset:
            Print("offset: " + ShownOffset(m_state.nOffsetLevel, point) + "\n");
            break;
        case ECtlCommand::kFilter:
            Print("filter: " + FilterCaption(m_state.nFilter) + "\n");
            break;
        case ECtlCommand::kSave:
            Print("saved: memory " + std::to_string(command.nValue + 1) + "\n");
            break;
        default:
            break;
    }
    return kExitDone;
}

// A setting, finished when the panel's generator has acknowledged it; then its error, if any.
int CRemoteRunner::Set(const std::string& line) {
    // One line carries the setting and two queries: *OPC? answers once the setting is finished,
    // and SYST:ERR? then tells how it went. The wait is four times the timeout, 2000 ms for a
    // timeout of 500, which leaves the panel time to report a silent generator itself.
    std::string reply;
    if (!m_link.Send(line + ";*OPC?;SYST:ERR?") ||
        !m_link.Receive(reply, m_options.nTimeoutMs * 4)) {
        return Failed(0, "the panel did not answer");
    }
    // "1;0,"No error"": the error's text may hold a ';' of its own.
    const std::size_t split = reply.find(';');
    if (split == std::string::npos || reply.substr(0, split) != "1") {
        return Failed(0, "the panel answered " + reply);
    }
    const std::string error = reply.substr(split + 1);
    int code = 0;
    // Reading stops at the comma, so an error starting "-222," gives -222.
    std::from_chars(error.data(), error.data() + error.size(), code);
    return code == 0 ? kExitDone
                     : Failed(code, "the panel's generator refused " + m_strCommand + ": " + error);
}

// Prints the reason and picks the exit status: -240 gives kExitNoAnswer, -241 kExitPort, -222
// kExitUsage, and other codes kExitNoAnswer. Code 0 stands for a link that failed or a reply that
// could not be read.
int CRemoteRunner::Failed(int code, const std::string& text) {
    // A wait cut short by Ctrl-C or SIGTERM fails for that reason, not the panel's.
    if (m_env.interrupted && m_env.interrupted()) {
        m_env.err("kolvane-ctl: interrupted while waiting for the panel\n");
        return kExitInterrupted;
    }
    if (code == kNoAcknowledgement) {
        m_env.err("kolvane-ctl: the generator did not answer: no acknowledgement of " +
                  m_strCommand + " within " + std::to_string(m_options.nTimeoutMs) + " ms\n");
        return kExitNoAnswer;
    }
    m_env.err("kolvane-ctl: " + text + "\n");
    if (code == kPortNotReady) return kExitPort;
    if (code == kOutOfRange) return kExitUsage;
    return kExitNoAnswer;
}

// The panel's view of its generator, read each poll period: the panel itself asks the generator
// and takes its slot reports, so a change shows within a period of its arrival.
int CRemoteRunner::Watch() {
    CWatchPrinter printer(m_options.bJson, m_options.decimalPoint);
    m_strCommand = "watch";
    // A signal seen here ends the watch as done; one that cuts a read short comes back from
    // ReadState as kExitInterrupted.
    while (!(m_env.interrupted && m_env.interrupted())) {
        if (const int status = ReadState(true); status != kExitDone) return status;
        const std::string line = printer.Line(m_state);
        if (!line.empty()) m_env.out(line);
        if (m_env.sleepMs) m_env.sleepMs(kPanelReadMs);
    }
    return kExitDone;
}

// What the panel shows, read back into the state the output is made of.
int CRemoteRunner::ReadState(bool bWatching) {
    std::string reply;
    if (!m_link.Send(std::string(kStateQuery)) ||
        !m_link.Receive(reply, m_options.nTimeoutMs * 4)) {
        return Failed(0, "the panel did not answer");
    }
    const std::vector<std::string> parts = fields(reply);
    double frequency = 0.0, amplitude = 0.0, offset = 0.0, slot = 0.0;
    // Everything is checked before m_state is touched, so a bad reply leaves the last state whole.
    // The slot's range is written as a negated test so that "nan", which parses, is refused too.
    if (parts.size() != kStateFields || !parseNumber(parts[1], frequency) ||
        !parseNumber(parts[2], amplitude) || !parseNumber(parts[3], offset) ||
        !parseNumber(parts[5], slot) || indexOf(kShapes, parts[0]) < 0 ||
        indexOf(kFilters, parts[4]) < 0 || !(slot >= 1 && slot <= 8)) {
        // A server that has no record of its generator yet has no state to tell: no news.
        return bWatching ? kExitDone : Failed(0, "the panel answered " + reply);
    }
    m_state.bKnown = true;
    m_state.nWave = indexOf(kShapes, parts[0]);
    m_state.dShown = frequency;
    m_state.dFrequency = frequency;
    // The panel answers with figures while the state holds level bytes, so each figure is taken to
    // its nearest level.
    m_state.nAmplitudeLevel = static_cast<std::uint8_t>(levels::NearestAmplitudeLevel(amplitude));
    m_state.nOffsetLevel = static_cast<std::uint8_t>(levels::NearestOffsetLevel(offset));
    m_state.nFilter = indexOf(kFilters, parts[4]);
    m_state.nMemory = static_cast<int>(slot) - 1;
    // The other waves need no second query, and nSerialChar keeps what it held.
    if (!m_state.IsSerial()) return kExitDone;
    // The serial waves show the character they repeat as well.
    double character = 0.0;
    if (!m_link.Send("FUNC:SER:CHAR?") || !m_link.Receive(reply, m_options.nTimeoutMs * 4) ||
        !parseNumber(reply, character) || !(character >= 0 && character <= 255)) {
        return Failed(0, "the panel answered " + reply);
    }
    m_state.nSerialChar = static_cast<int>(character);
    return kExitDone;
}

// Each point is a full Set, acknowledged before the next one goes out; the first that fails ends
// the sweep with its status.
int CRemoteRunner::Sweep(const SSweep& sweep) {
    const std::vector<double> points = SweepPoints(sweep);
    const int nSteps = static_cast<int>(points.size());
    if (const int status = StepSweep(
            sweep, points, m_env, [this](double value) { return Set("FREQ " + number(value)); },
            nullptr);
        status != kExitDone) {
        return status;
    }
    if (const int status = ReadState(); status != kExitDone) return status;
    // Noted here because Sweep returns past the NoteSent call in RunCommand. Only the frequency
    // the sweep ended on is left to verify.
    m_sent.dShown = m_state.dShown;
    // Ends the progress line on the terminal before the result is printed.
    if (m_env.progress) m_env.progress("\n");
    Print("sweep: " + std::to_string(nSteps) +
          " steps, last frequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

// Records what Verify will compare, taken from the state just read. A later command of the same
// kind overwrites the earlier: after 100 Hz and then 200 Hz only 200 is checked. Status and save
// note nothing.
void CRemoteRunner::NoteSent(ECtlCommand eKind) {
    switch (eKind) {
        case ECtlCommand::kWave:
            m_sent.nWave = m_state.nWave;
            // The shown frequency is noted with the wave, as RunCommand prints the two together.
            m_sent.dShown = m_state.dShown;
            break;
        case ECtlCommand::kFrequency:
        case ECtlCommand::kSweep:
            m_sent.dShown = m_state.dShown;
            break;
        case ECtlCommand::kAmplitude:
            m_sent.nAmplitude = m_state.nAmplitudeLevel;
            break;
        case ECtlCommand::kOffset:
            m_sent.nOffset = m_state.nOffsetLevel;
            break;
        case ECtlCommand::kFilter:
            m_sent.nFilter = m_state.nFilter;
            break;
        case ECtlCommand::kRecall:
            m_sent.nMemory = m_state.nMemory;
            break;
        default:
            break;
    }
}

// What the panel showed after each setting against what the generator reports now.
int CRemoteRunner::Verify() {
    std::string frequencyFault;
    // Exact comparison of doubles works because both sides were parsed by ReadState from the
    // panel's own text. A frequency that no command set is empty in m_sent and is not checked.
    if (m_sent.dShown && m_state.dShown != *m_sent.dShown) {
        frequencyFault = NotTakenLine("frequency (sent " + FormatDouble(*m_sent.dShown) +
                                      ", it reports " + FormatDouble(m_state.dShown) + ")");
    }
    const std::string faults =
        UntakenSettings(m_sent, m_state, frequencyFault, m_options.decimalPoint);
    if (faults.empty()) return kExitDone;
    m_env.err(faults);
    // Run puts the same text into the JSON.
    m_strFaults = faults;
    return kExitNotTaken;
}

// A fresh status record through the panel, then what it shows.
int CRemoteRunner::ReadBack() {
    std::string reply;
    // This has to come before ReadState: without a fresh record, Verify would compare the panel's
    // earlier view with itself.
    if (!m_link.Send("*TST?") || !m_link.Receive(reply, m_options.nTimeoutMs * 4)) {
        return Failed(0, "the panel did not answer");
    }
    if (reply != "0") {
        m_env.err("kolvane-ctl: the generator did not answer: no status record within " +
                  std::to_string(m_options.nTimeoutMs) + " ms\n");
        return kExitNoAnswer;
    }
    return ReadState();
}

// Silent with --json, so that stdout holds a single JSON object: the state from Run, or the
// failure from main, which is written only when nothing else was.
void CRemoteRunner::Print(const std::string& text) {
    if (!m_options.bJson) m_env.out(text);
}
