// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ctl/ctl_runner.h"

// The lines of a SCPI connection: one command line out, one reply line in.
class IScpiLink {
public:
    virtual ~IScpiLink() = default;
    virtual bool Send(std::string_view line) = 0;
    // The next reply, without its '\n'; false when none comes within nTimeoutMs.
    virtual bool Receive(std::string& line, int nTimeoutMs) = 0;
};

// The commands of one command line run through a panel (or kolvane-ctl serve) that holds the
// port, as SCPI on its local socket: the same commands, the same output and JSON, the same exit
// statuses as on the port itself.
class CRemoteRunner {
public:
    CRemoteRunner(IScpiLink& link, const SCtlOptions& options, CCtlRunner::SEnvironment env);
    // Whether every command of the run has a SCPI form: serve, the named setups and a save that
    // names its slot need the port itself.
    static bool Runs(const SCtlOptions& options);
    int Run();

private:
    int RunCommand(const SCtlCommand& command);
    int Set(const std::string& line);
    // bWatching: a reply that tells no state (a server before its generator's first record)
    // leaves the state as it was instead of failing.
    int ReadState(bool bWatching = false);
    int Sweep(const SSweep& sweep);
    int Watch();
    int ReadBack();
    int Failed(int code, const std::string& text);
    // What a setting left on the panel, for --verify.
    void NoteSent(ECtlCommand eKind);
    int Verify();
    void Print(const std::string& text);

    IScpiLink& m_link;
    const SCtlOptions& m_options;
    CCtlRunner::SEnvironment m_env;
    SGeneratorState m_state;
    struct SSent : SSentSettings {
        std::optional<double> dShown;
    } m_sent;
    std::string m_strFaults;
    std::string m_strCommand;
};
