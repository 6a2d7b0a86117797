// SPDX-License-Identifier: MIT
#include "ctl/ctl_runner.h"

#include <algorithm>

#include "ctl/command_line.h"
#include "ctl/json_text.h"
#include "framework/number_text.h"
#include "generator/settings_names.h"
#include "port/port.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"

namespace {

using protocol::kWordMask;

// Carries out the checked commands one after another on the generator's port and gives the exit
// status. Run first reads the generator's state where a command needs it, then RunCommand hands
// the command to a method that makes a session request and blocks in Await until it ends. After
// success the method copies the result into m_state, which the printed text is made from, and
// mostly into m_sent, which ReadBack compares with a final record. The first status other than
// kExitDone ends the run, and commands after it are not sent.
bool needsState(ECtlCommand eKind) {
    return eKind == ECtlCommand::kWave || eKind == ECtlCommand::kFrequency ||
           eKind == ECtlCommand::kSweep;
}

// The longest single wait for the port; the time-out is bounded by the parser anyway.
constexpr double kMaxWaitMs = 8.64e7;

// What the session applied from the record that ended an operation.
void takeRecord(SGeneratorState& state, const SSessionState& session) {
    // Setting bKnown spares later commands a status read of their own: after a recall, a wave or
    // freq goes out at once.
    state.Take(session);
    state.bKnown = true;
}

// Sent and reported words go through the same mask, so that bits outside it cannot make equal
// words differ. A negative word is handled too: -1 becomes kWordMask itself.
std::uint32_t wordOf(std::int32_t word) {
    return static_cast<std::uint32_t>(word) & kWordMask;
}

}  // namespace

CCtlRunner::CCtlRunner(IPort& port, const SCtlOptions& options, SEnvironment env)
    : m_port(port), m_options(options), m_env(std::move(env)), m_session(port, nullptr) {
    m_session.UsePort();
    m_session.SetRecordPolicy(ERecordPolicy::kSkipStrayBytes);
    // This number goes with each request made below.
    m_nCaller = m_session.AddCaller();
}

int CCtlRunner::SerialChar() {
    // Negative means not looked up yet. The stored value is asked for at the first need and then
    // kept, with the default where the environment offers no lookup.
    if (m_state.nSerialChar < 0) {
        m_state.nSerialChar =
            m_env.storedSerialChar ? m_env.storedSerialChar() : settings::kDefaultSerialChar;
    }
    return m_state.nSerialChar;
}

int CCtlRunner::Run() {
    for (const SCtlCommand& command : m_options.commands) {
        // Looked at before each command, so an interruption between two of them sends nothing
        // more.
        if (m_env.interrupted && m_env.interrupted()) return kExitInterrupted;
        if (needsState(command.eKind) && !m_state.bKnown) {
            if (const int status = ReadStatus(); status != kExitDone) return status;
        }
        // Await names the command in its time-out message, so the text must be set before the
        // command runs.
        m_strCommand = CommandText(command, m_options.decimalPoint);
        if (const int status = RunCommand(command); status != kExitDone) return status;
    }
    // JSON tells what the generator took, so it comes from a record read at the end.
    if (m_options.bVerify || m_options.bJson) {
        const int status = ReadBack();
        // A setting not taken still yields JSON, with the faults as its message. Without an answer
        // or a port there is no fresh record to tell of.
        if (m_options.bJson && status != kExitNoAnswer && status != kExitPort) {
            m_env.out(StatusJson(m_state, ErrorMessage(m_strFaults), status));
        }
        if (status != kExitDone) return status;
    }
    return kExitDone;
}

int CCtlRunner::RunCommand(const SCtlCommand& command) {
    switch (command.eKind) {
        case ECtlCommand::kStatus: {
            const int status = ReadStatus();
            if (status == kExitDone) {
                Print(StatusText(m_state, m_options.decimalPoint) + SlotNameLine());
            }
            return status;
        }
        case ECtlCommand::kWave:
            return SelectWave(command.nValue);
        case ECtlCommand::kFrequency:
            return SendFrequency(command.dValue, true);
        case ECtlCommand::kAmplitude:
        case ECtlCommand::kOffset:
            return SetLevel(command.eKind, static_cast<std::uint8_t>(command.nValue));
        case ECtlCommand::kFilter:
            return SelectFilter(command.nValue);
        case ECtlCommand::kRecall:
            return Recall(command.nValue);
        case ECtlCommand::kSave: {
            const int status = Save(command.nValue);
            // The slot is named only after the generator has acknowledged the save, and only where
            // --name was given.
            if (status != kExitDone || !command.bName) return status;
            return NameSlot(command.nValue, command.strName);
        }
        case ECtlCommand::kSetupSave:
            return SaveSetup(command.strName);
        case ECtlCommand::kSetupLoad:
            return LoadSetup(command.strName);
        case ECtlCommand::kSweep:
            return Sweep(command.sweep);
        case ECtlCommand::kPorts:
        case ECtlCommand::kFind:
        case ECtlCommand::kServe:
        case ECtlCommand::kWatch:
        case ECtlCommand::kSetupList:
        case ECtlCommand::kSetupRemove:
            break;  // main runs them itself
    }
    // Reached only by kinds that this runner does not carry out.
    return kExitUsage;
}

// What the panel's radio sends: the wave, then the committed frequency converted for it.
int CCtlRunner::SelectWave(int wave) {
    // Must come before the request, which itself is given only the wave and the caller.
    m_session.SetSerialChar(SerialChar());
    const int status = Await(m_session.SelectWave(wave, m_nCaller));
    if (status != kExitDone) return status;
    const SSessionState& s = m_session.State();
    m_state.nWave = wave;
    // The shown frequency is worked out from the session's value for the new wave, so it may
    // change although no freq was given.
    m_state.dShown = frequency::ShownAfterWaveSelect(wave, s.dShown);
    m_sent.nWave = wave;
    // Selecting a wave sends a frequency word as well, so --verify has to expect that word and not
    // one from an earlier freq.
    m_sent.nWord = s.nWord;
    Print("wave: " + WaveCaption(wave) +
          "\nfrequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

int CCtlRunner::SetLevel(ECtlCommand eKind, std::uint8_t level) {
    // Both levels take the same path; this flag picks the request, the field in the state, the
    // field to verify and the caption.
    const bool bAmplitude = eKind == ECtlCommand::kAmplitude;
    const int status = Await(bAmplitude ? m_session.SetAmplitude(level, m_nCaller)
                                        : m_session.SetOffset(level, m_nCaller));
    if (status != kExitDone) return status;
    (bAmplitude ? m_state.nAmplitudeLevel : m_state.nOffsetLevel) = level;
    (bAmplitude ? m_sent.nAmplitude : m_sent.nOffset) = level;
    Print(bAmplitude ? "amplitude: " + ShownAmplitude(level, m_options.decimalPoint) + "\n"
                     : "offset: " + ShownOffset(level, m_options.decimalPoint) + "\n");
    return kExitDone;
}

int CCtlRunner::SelectFilter(int filter) {
    const int status = Await(m_session.SetFilter(filter, m_nCaller));
    if (status != kExitDone) return status;
    // Stored only after the acknowledgement, so a filter that went unanswered is neither shown nor
    // verified.
    m_state.nFilter = filter;
    m_sent.nFilter = filter;
    Print("filter: " + FilterCaption(filter) + "\n");
    return kExitDone;
}

// As the memory radio: the select, its acknowledgement, then the slot's state.
int CCtlRunner::Recall(int slot) {
    const int status = Await(m_session.SelectMemory(slot, m_nCaller));
    if (status != kExitDone) return status;
    // The select ends with a record, so the whole state is replaced and known without a further
    // status read.
    takeRecord(m_state, m_session.State());
    m_sent.nMemory = slot;
    Print(StatusText(m_state, m_options.decimalPoint));
    return kExitDone;
}

int CCtlRunner::Save(int slot) {
    // Slots count from 0 here and from 1 in messages: slot 4 is printed as memory 5.
    const int status = Await(m_session.Save(slot, m_nCaller));
    // Whether the generator moves to the slot it stored is its own affair.
    m_sent.nMemory.reset();
    if (status == kExitDone) Print("saved: memory " + std::to_string(slot + 1) + "\n");
    return status;
}

// As Set sends it: the value is committed, converted for the waveform, and shown as converted.
int CCtlRunner::SendFrequency(double value, bool bPrint) {
    // As in SelectWave, the session has to hold the character before the request is made.
    m_session.SetSerialChar(SerialChar());
    if (const int status = Await(m_session.SetFrequency(value, m_nCaller)); status != kExitDone) {
        return status;
    }
    const SSessionState& s = m_session.State();
    // Taken from the session and not from value, since the conversion may have changed the figure.
    m_state.dFrequency = s.dFrequency;
    m_state.dShown = s.dShown;
    // Each send overwrites the last, so after a sweep only its final word is verified.
    m_sent.nWord = s.nWord;
    if (bPrint) Print("frequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

int CCtlRunner::Sweep(const SSweep& sweep) {
    const std::vector<double> points = SweepPoints(sweep);
    const int nSteps = static_cast<int>(points.size());
    // Steps are sent without printing, since a sweep reports through ShowProgress and one closing
    // line.
    if (const int status = StepSweep(
            sweep, points, m_env, [this](double value) { return SendFrequency(value, false); },
            [this](int nStep, int nAll) { ShowProgress(nStep, nAll); });
        status != kExitDone) {
        return status;
    }
    // Ends the progress line, which is rewritten in place and has no line break of its own.
    if (m_env.progress) m_env.progress("\n");
    Print("sweep: " + std::to_string(nSteps) +
          " steps, last frequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

void CCtlRunner::ShowProgress(int nStep, int nSteps) {
    if (!m_env.progress) return;
    // The carriage return writes over the previous step's text; the three spaces cover up to three
    // characters left over when the new text is shorter.
    m_env.progress("\rsweep " + std::to_string(nStep) + "/" + std::to_string(nSteps) + ": " +
                   ShownFrequency(m_state, m_options.decimalPoint) + "   ");
}

// Reads the state at the end and compares it with what this run sent.
int CCtlRunner::ReadBack() {
    if (const int status = Await(m_session.RequestStatus(m_nCaller)); status != kExitDone) {
        return status;
    }
    const SSessionState& record = m_session.State();
    const std::uint32_t word = wordOf(record.nWord);
    std::string frequencyFault;
    // Compared only if this run sent a word. The raw words are used, as they show a difference
    // that rounding in the shown figures could hide.
    if (m_sent.nWord && word != wordOf(*m_sent.nWord)) {
        frequencyFault =
            NotTakenLine("frequency word (sent " + std::to_string(wordOf(*m_sent.nWord)) +
                         ", it reports " + std::to_string(word) + ")");
    }
    // Has to come before UntakenSettings, which compares m_sent with the state just read.
    takeRecord(m_state, record);
    const std::string faults =
        UntakenSettings(m_sent, m_state, frequencyFault, m_options.decimalPoint);
    // With --json alone the record is wanted only for the report, so differences do not change the
    // exit status.
    if (faults.empty() || !m_options.bVerify) return kExitDone;
    m_env.err(faults);
    m_strFaults = faults;
    return kExitNotTaken;
}

int CCtlRunner::ReadStatus() {
    const int status = Await(m_session.RequestStatus(m_nCaller));
    if (status == kExitDone) takeRecord(m_state, m_session.State());
    return status;
}

// The operation's answer, read as it arrives; a memory select's record has a wait of its own
// after the acknowledgement.
int CCtlRunner::Await(CGeneratorSession::Ticket ticket) {
    // Remembered outside the loop, both to notice when the awaited answer changes and to choose
    // the message after a time-out.
    EExpect eExpect = m_session.Wait().eExpect;
    double deadline = m_env.nowMs() + m_options.nTimeoutMs;
    while (m_session.Completion(ticket) == ECompletion::kPending) {
        if (m_session.Wait().eExpect != eExpect) {
            eExpect = m_session.Wait().eExpect;
            // The full time-out starts again: with 1000 ms, an acknowledgement after 900 ms leaves
            // the record until 1900 ms.
            deadline = m_env.nowMs() + m_options.nTimeoutMs;
        }
        const double remaining = deadline - m_env.nowMs();
        // Written as a negation so that a remaining time that is not a number also ends the wait.
        if (!(remaining > 0.0)) {
            m_session.GiveUp(ticket);
            break;
        }
        // Truncation alone would turn the last 0.4 ms into a wait of 0, so anything below 1
        // becomes 1. The upper bound keeps the conversion within int.
        const int nWaitMs = remaining < 1.0 ? 1 : static_cast<int>(std::min(remaining, kMaxWaitMs));
        const std::size_t nArrived = m_session.Service(nWaitMs);
        // Checked after each wait, so that a lost port is reported at once and not as a time-out.
        if (m_port.GetState() == IPort::kStateNoPort) return LinkLost();
        // A wait that ended with nothing may have been cut short by Ctrl-C: the port's waits
        // end at once then, so the next would too, until the deadline.
        if (nArrived == 0 && m_env.interrupted && m_env.interrupted()) return Interrupted();
    }
    const ECompletion eEnd = m_session.Completion(ticket);
    if (eEnd == ECompletion::kAcknowledged || eEnd == ECompletion::kRecordApplied) {
        return kExitDone;
    }
    // A request that never went out is a fault of the port, not a missing answer.
    if (eEnd == ECompletion::kNotSent) return LinkLost();
    const std::string within = " within " + std::to_string(m_options.nTimeoutMs) + " ms\n";
    if (eExpect == EExpect::kAck) {
        m_env.err("kolvane-ctl: the generator did not answer: no acknowledgement of " +
                  m_strCommand + within);
    } else {
        // Enough bytes for a whole record came, yet none was applied; that is told apart from
        // silence or a partial record.
        const bool bSpoilt = m_session.Wait().nRecordBytes >= protocol::kRecordLength;
        m_env.err(std::string("kolvane-ctl: the generator did not answer: ") +
                  (bSpoilt ? "its status record was spoilt" : "no status record") + within);
    }
    return kExitNoAnswer;
}

// Writes the message and returns the status together, so that Await can return it directly; the
// text is the port's own last error.
int CCtlRunner::LinkLost() {
    m_env.err("kolvane-ctl: " + m_port.GetLastError() + "\n");
    return kExitPort;
}

int CCtlRunner::Interrupted() {
    m_env.err("kolvane-ctl: interrupted while waiting for the generator\n");
    return kExitInterrupted;
}

void CCtlRunner::Print(const std::string& text) {
    // Under --json the commands stay silent, and Run's closing report takes the place of their
    // text. Errors go through m_env.err and are not held back.
    if (!m_options.bJson) m_env.out(text);
}

// Knows neither port nor session: sendStep sends one point and returns an exit status. An empty
// list sends nothing and counts as done.
int StepSweep(const SSweep& sweep, const std::vector<double>& points,
              const CCtlRunner::SEnvironment& env, const std::function<int(double)>& sendStep,
              const std::function<void(int nStep, int nSteps)>& onStep) {
    const int nSteps = static_cast<int>(points.size());
    for (int i = 0; i < nSteps; ++i) {
        if (env.interrupted && env.interrupted()) {
            // Ends an unfinished progress line, so that the message starts on a line of its own.
            if (env.progress) env.progress("\n");
            // i counts the finished steps, as the check comes before the send: with i = 3 of 10,
            // three points went out and the fourth did not.
            env.err("kolvane-ctl: interrupted after step " + std::to_string(i) + " of " +
                    std::to_string(nSteps) + "\n");
            return kExitInterrupted;
        }
        if (const int status = sendStep(points[static_cast<std::size_t>(i)]); status != kExitDone) {
            // A failed step ends the sweep without a report or dwell; its message is left to
            // sendStep.
            return status;
        }
        if (onStep) onStep(i + 1, nSteps);
        // The dwell follows the last step too, so the final frequency is held as long as the
        // others before the next command. An interruption during it is noticed at the next step.
        if (sweep.nDwellMs > 0 && env.sleepMs) env.sleepMs(sweep.nDwellMs);
    }
    return kExitDone;
}
