// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scpi/scpi_command.h"
#include "scpi/scpi_executor.h"
#include "scpi/scpi_status.h"

// What *IDN? answers: maker, model, serial number or 0, version.
struct SScpiIdentity {
    std::string strMaker;
    std::string strModel;
    std::string strSerial = "0";
    std::string strVersion;
};

// One client's SCPI session: runs its lines in order over an executor, each command after the
// one before has finished, so that a query after a setting answers the new value. Values out
// of range and settings while the port is not ready never reach the executor. The replies of a
// line's queries go out together when the line has run, separated by ';'.
class CScpiProcessor {
public:
    struct SSink {
        std::function<void(std::string_view)> reply;  // one response line, with its '\n'
        std::function<void()> idle;                   // every line given has run
    };

    CScpiProcessor(IScpiExecutor& executor, SScpiIdentity identity, SSink sink);
    CScpiProcessor(const CScpiProcessor&) = delete;
    CScpiProcessor& operator=(const CScpiProcessor&) = delete;

    // Runs a line (without its terminator) once the lines before it have run.
    void Feed(std::string_view line);
    // A fault the transport found in a line it did not hand on, such as one too long.
    void ReportError(int code, std::string_view detail = {});
    // A line waits or runs.
    bool IsBusy() const;
    std::size_t PendingLines() const { return m_lines.size(); }

private:
    void Run();
    void StartLine(const std::string& line);
    void FinishLine();
    void Execute(const SScpiCommand& command);
    bool ExecuteCommon(const SScpiCommand& command);
    void ExecuteQuery(const SScpiCommand& command, const SScpiState& state);
    void ExecuteSetting(const SScpiCommand& command, const SScpiState& state);
    void Apply(const SScpiSetting& setting, EScpiCommand command);
    void OnDone(EScpiOutcome outcome);
    // A value in base units from a checked number and the limits [lowest, highest].
    bool Resolve(const SScpiCommand& command, double lowest, double highest, double fallback,
                 double& value);

    IScpiExecutor& m_executor;
    SScpiIdentity m_identity;
    SSink m_sink;
    CScpiStatus m_status;
    std::deque<std::string> m_lines;
    std::vector<SScpiCommand> m_commands;
    std::size_t m_nNext = 0;
    std::vector<std::string> m_replies;
    bool m_bLineOpen = false;
    bool m_bRunning = false;
    bool m_bWaiting = false;
    EScpiCommand m_eWaitingFor = EScpiCommand::kIdentify;
    // Completions of settings that finish after this processor is gone find it expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
