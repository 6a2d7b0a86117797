// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CByteTrace;
class CTraceFile;
class CSerialPort;
class CTracedPort;
class IPort;
class IProfileStore;

// The application object: names the settings store and runs the main window once.
class CGeneratorApp {
public:
    CGeneratorApp();
    ~CGeneratorApp();
    // Runs the whole life of the main window; returns FALSE, so no loop of its own follows.
    bool InitInstance();
    // The port of the command line (a number or a device path), used for this run only.
    void SetPortArgument(std::string portArgument) { m_strPortArgument = std::move(portArgument); }
    // Every byte of the link goes to this file, explained; "" for none. At nMaxBytes it moves
    // to FILE.1 and begins again.
    void SetTraceFile(std::string path, std::uint64_t nMaxBytes) {
        m_strTraceFile = std::move(path);
        m_nTraceMaxBytes = nMaxBytes;
    }
    // Where to serve SCPI on TCP for this run, "[HOST:]PORT" (--scpi); empty: as the settings say.
    void SetScpiListen(std::string listen) { m_strScpiListen = std::move(listen); }
    // A line of the link's own in the trace, when there is one.
    void TraceNotice(std::string_view text);
    // The process's exit status once InitInstance has returned.
    int ExitCode() const { return m_nExitCode; }

private:
    IProfileStore& Store();
    // The port the panel talks to: thePort, or thePort traced into the trace file.
    IPort* OpenTrace(const std::string& programName);

    void OnTraceFailure(std::string_view text);

    std::unique_ptr<IProfileStore> m_pStore;
    std::unique_ptr<IProfileStore> m_pRunStore;  // the command line's port over m_pStore
    std::string m_strPortArgument;
    std::string m_strTraceFile;
    std::string m_strScpiListen;
    std::uint64_t m_nTraceMaxBytes = 0;
    std::unique_ptr<CTraceFile> m_pTraceFile;
    std::unique_ptr<CByteTrace> m_pTrace;
    std::unique_ptr<CTracedPort> m_pTracedPort;
    int m_nExitCode = 0;
};

extern CGeneratorApp theApp;
extern CSerialPort thePort;
