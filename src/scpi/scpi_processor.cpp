// SPDX-License-Identifier: MIT
#include "scpi/scpi_processor.h"

#include <string>
#include <utility>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_format.h"
#include "scpi/scpi_parser.h"

namespace {

using E = EScpiCommand;

// The SCPI version the command set follows.
constexpr std::string_view kScpiVersion = "1999.0";

std::string flag(bool b) {
    return b ? "1" : "0";
}

// A numeric query answers a limit when it carries the minimum or maximum keyword, and the current
// value otherwise. With limits 0 and 20 and a setting of 5, the plain query answers 5 and the one
// with the maximum keyword answers 20; the setting itself stays untouched.
std::string boundOf(const SScpiCommand& command, double lowest, double highest, double value) {
    if (command.eNumber == EScpiNumber::kMinimum) return FormatScpiNumber(lowest);
    if (command.eNumber == EScpiNumber::kMaximum) return FormatScpiNumber(highest);
    return FormatScpiNumber(value);
}

}  // namespace

CScpiProcessor::CScpiProcessor(IScpiExecutor& executor, SScpiIdentity identity, SSink sink)
    : m_executor(executor), m_identity(std::move(identity)), m_sink(std::move(sink)) {}

void CScpiProcessor::Feed(std::string_view line) {
    // The queue holds a copy of the text, since the line may have to wait long after the caller's
    // view has gone.
    m_lines.emplace_back(line);
    Run();
}

void CScpiProcessor::ReportError(int code, std::string_view detail) {
    m_status.AddError(code, detail);
}

bool CScpiProcessor::IsBusy() const {
    return m_bWaiting || m_bLineOpen || !m_lines.empty();
}

// The loop that moves the session on, entered from Feed and again from OnDone. It runs the open
// line's next command, closes the line when none is left, then opens the next one. It stops when
// the queue is empty or a setting is still pending.
void CScpiProcessor::Run() {
    // An executor may complete a setting inside its Apply, and a sink may feed a line from its
    // reply: both arrive here while the loop below is active. Returning leaves the work to that
    // loop, so commands neither nest nor overtake each other.
    if (m_bRunning) return;
    m_bRunning = true;
    while (!m_bWaiting) {
        if (m_nNext < m_commands.size()) {
            // The index moves on before the command runs, so that a loop resumed by OnDone starts
            // with the command after it.
            Execute(m_commands[m_nNext++]);
            continue;
        }
        if (m_bLineOpen) FinishLine();
        if (m_lines.empty()) break;
        const std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        StartLine(line);
    }
    m_bRunning = false;
    // The running flag is already down, so a line fed from inside idle runs at once. A pending
    // setting keeps IsBusy true and holds the call back.
    if (!IsBusy() && m_sink.idle) m_sink.idle();
}

void CScpiProcessor::StartLine(const std::string& line) {
    SScpiParsed parsed = ParseScpiLine(line);
    // A faulty line is still opened, with an empty command list; the next turn of the loop closes
    // it without a reply.
    if (parsed.nError != scpi::kNoError) m_status.AddError(parsed.nError, parsed.strDetail);
    m_commands = std::move(parsed.commands);
    m_nNext = 0;
    m_replies.clear();
    // Keeps IsBusy true once the line has left m_lines, until FinishLine.
    m_bLineOpen = true;
}

void CScpiProcessor::FinishLine() {
    m_bLineOpen = false;
    m_commands.clear();
    m_nNext = 0;
    if (m_replies.empty()) return;
    std::string text;
    // Replies "1" and "SQU" leave as "1;SQU" and a newline.
    for (const std::string& reply : m_replies) {
        if (!text.empty()) text += ';';
        text += reply;
    }
    m_replies.clear();
    text += '\n';
    if (m_sink.reply) m_sink.reply(text);
}

void CScpiProcessor::Execute(const SScpiCommand& command) {
    if (ExecuteCommon(command)) return;
    // The state is read afresh for each command, after the one before has completed, so values and
    // limits changed earlier in the same line count here.
    const SScpiState state = m_executor.State();
    if (command.bQuery) {
        ExecuteQuery(command, state);
    } else {
        ExecuteSetting(command, state);
    }
}

// Takes the commands that need no generator state; false passes the command on to ExecuteQuery or
// ExecuteSetting.
bool CScpiProcessor::ExecuteCommon(const SScpiCommand& command) {
    switch (command.eCommand) {
        case E::kIdentify:
            m_replies.push_back(m_identity.strMaker + "," + m_identity.strModel + "," +
                                m_identity.strSerial + "," + m_identity.strVersion);
            return true;
        case E::kReset:
            // The queue is emptied before the reset starts, so an error that OnDone reports for
            // the reset itself stays readable.
            m_status.ClearErrors();
            Apply({EScpiSetting::kReset, 0, 0.0}, command.eCommand);
            return true;
        case E::kClearStatus:
            m_status.Clear();
            return true;
        case E::kOperationComplete:
            // Every command before this one has finished: commands run one after another.
            if (command.bQuery) {
                m_replies.emplace_back("1");
            } else {
                m_status.SetOperationComplete();
            }
            return true;
        case E::kWait:
            return true;
        case E::kEventStatus:
            m_replies.push_back(std::to_string(m_status.TakeEvents()));
            return true;
        case E::kEventEnable:
            if (command.bQuery) {
                m_replies.push_back(std::to_string(m_status.EventEnable()));
            } else {
                m_status.SetEventEnable(static_cast<std::uint8_t>(command.dValue));
            }
            return true;
        case E::kServiceEnable:
            if (command.bQuery) {
                m_replies.push_back(std::to_string(m_status.ServiceEnable()));
            } else {
                m_status.SetServiceEnable(static_cast<std::uint8_t>(command.dValue));
            }
            return true;
        case E::kStatusByte:
            m_replies.push_back(std::to_string(m_status.StatusByte()));
            return true;
        case E::kErrorNext:
            m_replies.push_back(m_status.NextError());
            return true;
        case E::kErrorCount:
            m_replies.push_back(std::to_string(m_status.ErrorCount()));
            return true;
        case E::kVersion:
            m_replies.emplace_back(kScpiVersion);
            return true;
        default:
            return false;
    }
}

void CScpiProcessor::ExecuteQuery(const SScpiCommand& command, const SScpiState& state) {
    const SScpiLimits& limits = state.limits;
    std::string reply;
    switch (command.eCommand) {
        case E::kSelfTest:
            // A test that cannot ask the generator has failed; it is not an error of the command.
            if (!state.bReady) {
                reply = "1";
                break;
            }
            Apply({EScpiSetting::kStatusQuery, 0, 0.0}, command.eCommand);
            // The answer comes later from OnDone; leaving by break would add an empty reply here
            // as well.
            return;
        case E::kFunction:
            reply = ShapeName(state.nWave);
            break;
        case E::kFrequency:
            reply = boundOf(command, limits.dMinFrequency, limits.dMaxFrequency, state.dFrequency);
            break;
        case E::kSweepStart:
            reply =
                boundOf(command, limits.dMinFrequency, limits.dMaxFrequency, state.sweep.dStart);
            break;
        case E::kSweepStop:
            reply = boundOf(command, limits.dMinFrequency, limits.dMaxFrequency, state.sweep.dStop);
            break;
        case E::kFrequencyMode:
            reply = ModeName(state.sweep.bRunning ? scpi::kModeSweep : scpi::kModeFixed);
            break;
        case E::kAmplitude:
            reply = boundOf(command, 0.0, limits.dMaxAmplitude, state.dAmplitude);
            break;
        case E::kOffset:
            // Zero is the fixed upper end of the offset, as in ExecuteSetting.
            reply = boundOf(command, limits.dMinOffset, 0.0, state.dOffset);
            break;
        case E::kVoltageUnit:
            reply = "VPP";
            break;
        case E::kOutput:
            reply = flag(state.bOutputOn);
            break;
        case E::kFilter:
            reply = FilterName(state.nFilter);
            break;
        case E::kMemorySlot:
            // Slots count from 0 in the state and from 1 for the client: slot 2 answers "3".
            reply = std::to_string(state.nSlot + 1);
            break;
        case E::kSerialChar:
            reply = std::to_string(state.nSerialChar);
            break;
        case E::kSweepState:
            reply = flag(state.sweep.bRunning);
            break;
        case E::kSweepTime:
            reply = boundOf(command, limits.dMinSweepTime, limits.dMaxSweepTime, state.sweep.dTime);
            break;
        case E::kSweepSpacing:
            reply = SpacingName(state.sweep.bLogarithmic ? scpi::kSpacingLogarithmic
                                                         : scpi::kSpacingLinear);
            break;
        default:
            return;
    }
    m_replies.push_back(std::move(reply));
}
