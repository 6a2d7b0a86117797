// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ctl/ctl_command.h"
#include "ctl/generator_state.h"
#include "session/generator_session.h"

namespace setups {
class CSetupStore;
}
class IProfileStore;

class IPort;

// Exit statuses of kolvane-ctl.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNoAnswer = 1;
inline constexpr int kExitOutputLost = 1;  // what it printed could not be written
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPort = 3;
inline constexpr int kExitNotTaken = 4;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as a shell reports it
// Ended by another signal (SIGTERM, SIGHUP): 128 + its number.
inline constexpr int kExitSignalBase = 128;

// Runs the commands of one command line over an open port, as a caller of a generator session:
// each command goes out through the session, and its answer is read as it arrives.
class CCtlRunner {
public:
    struct SEnvironment {
        std::function<double()> nowMs;         // a steady clock
        std::function<void(int nMs)> sleepMs;  // may end early when interrupted
        // Ctrl-C: stop after the step in flight, or in a wait for the generator, which the
        // port ends at once (link/stop_signals.h).
        std::function<bool()> interrupted;
        std::function<void(std::string_view)> out;
        std::function<void(std::string_view)> err;
        std::function<void(std::string_view)> progress;  // null: no progress shown
        // The panel's stored serial character, asked for only when a serial rate is converted
        // before the generator has reported one.
        std::function<int()> storedSerialChar;
        // The setups kept on this computer; null: none can be kept.
        const setups::CSetupStore* pSetups = nullptr;
        // The panel's settings, for the names of the memory slots; null: no names.
        IProfileStore* pSettings = nullptr;
    };

    CCtlRunner(IPort& port, const SCtlOptions& options, SEnvironment env);
    int Run();

private:
    // What went out in this run, for --verify.
    struct SSent : SSentSettings {
        std::optional<std::int32_t> nWord;
    };

    int RunCommand(const SCtlCommand& command);
    int SelectWave(int wave);
    int SetLevel(ECtlCommand eKind, std::uint8_t level);
    int SelectFilter(int filter);
    int Recall(int slot);
    int Save(int slot);
    int NameSlot(int slot, const std::string& name);
    std::string SlotNameLine();
    int SaveSetup(const std::string& name);
    int LoadSetup(const std::string& name);
    // The steps of a setup's plan as operations of this runner.
    class CPlanSteps;
    friend class CPlanSteps;
    int SendFrequency(double value, bool bPrint);
    int Sweep(const SSweep& sweep);
    // The state at the end, compared with what was sent when --verify asks for it.
    int ReadBack();
    int ReadStatus();
    int Await(CGeneratorSession::Ticket ticket);
    int LinkLost();
    int Interrupted();
    void Print(const std::string& text);
    void ShowProgress(int nStep, int nSteps);
    int SerialChar();

    IPort& m_port;
    const SCtlOptions& m_options;
    SEnvironment m_env;
    SGeneratorState m_state;
    SSent m_sent;
    std::string m_strFaults;      // what --verify found not taken
    std::string m_strCommand;     // the command in flight, for a message that it went unanswered
    CGeneratorSession m_session;  // the run's operations and their answers
    CGeneratorSession::CallerId m_nCaller = 0;
};

// The steps of a sweep, each sent by sendStep and followed by the dwell, until one fails or a
// stop is asked for (then kExitInterrupted, said on err); onStep, when given, hears of each step
// done. Shared by the run on the port and the run through a panel.
int StepSweep(const SSweep& sweep, const std::vector<double>& points,
              const CCtlRunner::SEnvironment& env, const std::function<int(double)>& sendStep,
              const std::function<void(int nStep, int nSteps)>& onStep);
