// SPDX-License-Identifier: MIT
#pragma once

// What the command line asks of this run: --port, --trace, --trace-max, --scpi, --help and
// --version
// (Qt's parser).

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdint>

class QCoreApplication;

class CCommandLine {
public:
    CCommandLine();

    // Parses the arguments of app. --help and --version print their text and end the process
    // (exit 0); a faulty command line prints why and ends it with exit 1.
    void Process(const QCoreApplication& app);
    // Parses without an application; true when --help or --version was asked for.
    bool AsksForHelpOrVersion(const QStringList& arguments);

    // The --port value as given: a port number from 1 to 20 or a device path; empty without.
    QString Port() const { return m_strPort; }
    // The --trace file: every byte of the link logged there; empty without.
    QString TraceFile() const { return m_strTraceFile; }
    // --trace-max: the size at which the trace file moves to FILE.1 and begins again.
    std::uint64_t TraceMaxBytes() const { return m_nTraceMaxBytes; }
    // --scpi: where to serve SCPI on TCP, "[HOST:]PORT" (checked); empty without.
    QString ScpiListen() const { return m_strScpiListen; }

private:
    [[noreturn]] void Fail(const QString& text) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    QCommandLineOption m_portOption;
    QCommandLineOption m_traceOption;
    QCommandLineOption m_traceMaxOption;
    QCommandLineOption m_scpiOption;
    QString m_strPort;
    QString m_strTraceFile;
    QString m_strScpiListen;
    std::uint64_t m_nTraceMaxBytes;
};
