// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "port/port_names.h"
#include "remote/listen_address.h"

namespace {

// A number names a port of the table; anything else is taken as a device path.
bool isPortNumberText(const QString& text) {
    // The loop below would let empty text through as a number, so it is refused first.
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        // Only the ASCII digits count, so "+3", "-1" and " 3" are device paths here, not numbers.
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

// A path is judged by its form alone; whether the device exists is not looked at. "7" passes, "0"
// fails the range check, and "/dev/ttyS0" passes without one.
bool isValidPortArgument(const QString& text) {
    if (text.isEmpty()) return false;
    if (!isPortNumberText(text)) return true;
    bool bOk = false;
    const int nPort = text.toInt(&bOk);
    // Digits too long for an int, such as "99999999999", leave bOk false and are refused instead
    // of being taken as a path.
    return bOk && IsPortNumber(nPort);
}

// --trace-max in MB of 1,000,000 bytes: the default, and the range taken.
constexpr int kDefaultTraceMaxMb = 10;
constexpr int kLargestTraceMaxMb = 1024;
// The 64-bit type widens the int it is multiplied with: the default 10 gives 10,000,000 bytes, the
// largest 1024 gives 1,024,000,000.
constexpr std::uint64_t kBytesPerMb = 1000000;

}  // namespace

// The help and version options come from calls on m_parser, so m_parser must stay declared before
// them in the class: members are built in that order.
CCommandLine::CCommandLine()
    : m_helpOption(m_parser.addHelpOption()),
      m_versionOption(m_parser.addVersionOption()),
      m_portOption(QStringList{"port"},
                   QString("Use this port for this run, without changing the settings: a port "
                           "number from %1 to %2, or a device path.")
                       .arg(kFirstPortNumber)
                       .arg(kLastPortNumber),
                   "N|PATH"),
      m_traceOption(QStringList{"trace"},
                    "Write every byte written to and read from the port to FILE, with its time "
                    "in milliseconds and its meaning.",
                    "FILE"),
      m_traceMaxOption(QStringList{"trace-max"},
                       QString("Once the trace reaches MB megabytes (%1 without this), move it to "
                               "FILE.1, replacing an older one, and begin FILE again.")
                           .arg(kDefaultTraceMaxMb),
                       "MB"),
      m_scpiOption(QStringList{"scpi"},
                   "Serve SCPI on TCP for lab tools (PyVISA, PyMeasure) at [HOST:]PORT; the host "
                   "is 127.0.0.1 unless named, and anyone who can reach another drives the "
                   "generator.",
                   "[HOST:]PORT"),
      m_nTraceMaxBytes(kDefaultTraceMaxMb * kBytesPerMb) {
    m_parser.setApplicationDescription("Control panel of the serial function generator.");
    // Until it is added here, an option is only described, and parse() would reject it as unknown.
    m_parser.addOption(m_portOption);
    m_parser.addOption(m_traceOption);
    m_parser.addOption(m_traceMaxOption);
    m_parser.addOption(m_scpiOption);
}

void CCommandLine::Process(const QCoreApplication& app) {
    // Fail does not return, so each check below may rely on the ones before it. A parse error
    // comes before help: "--help --bogus" reports the unknown option.
    if (!m_parser.parse(app.arguments())) Fail(m_parser.errorText());
    // showHelp and showVersion end the process themselves; with both options given, help wins.
    if (m_parser.isSet(m_helpOption)) m_parser.showHelp(0);
    if (m_parser.isSet(m_versionOption)) m_parser.showVersion();
    const QStringList extra = m_parser.positionalArguments();
    if (!extra.isEmpty()) Fail("Unexpected argument: " + extra.first());
    m_strPort = m_parser.value(m_portOption);
    m_strTraceFile = m_parser.value(m_traceOption);
    // value() is empty both for "--trace=" and for no --trace at all; isSet tells them apart, so
    // an empty name does not silently mean no trace.
    if (m_parser.isSet(m_traceOption) && m_strTraceFile.isEmpty()) {
        Fail("--trace needs a file name.");
    }
    if (m_parser.isSet(m_traceMaxOption)) {
        bool bOk = false;
        const int nMb = m_parser.value(m_traceMaxOption).toInt(&bOk);
        // "abc" fails by bOk, "0" and "1025" by the range.
        if (!bOk || nMb < 1 || nMb > kLargestTraceMaxMb) {
            Fail(QString("--trace-max takes a size in MB from 1 to %1; not \"%2\".")
                     .arg(kLargestTraceMaxMb)
                     .arg(m_parser.value(m_traceMaxOption)));
        }
        m_nTraceMaxBytes = static_cast<std::uint64_t>(nMb) * kBytesPerMb;
    }
    if (m_parser.isSet(m_scpiOption)) {
        m_strScpiListen = m_parser.value(m_scpiOption);
        SListenAddress address;
        QString error;
        // The address is parsed only to refuse a faulty one early; the text is what is kept, and
        // CPanelScpi parses it again.
        if (!ParseListenAddress(m_strScpiListen, address, error)) Fail("--scpi: " + error + ".");
    }
    if (m_parser.isSet(m_portOption) && !isValidPortArgument(m_strPort)) {
        Fail(QString("--port takes a port number from %1 to %2, or a device path; not \"%3\".")
                 .arg(kFirstPortNumber)
                 .arg(kLastPortNumber)
                 .arg(m_strPort));
    }
}

bool CCommandLine::AsksForHelpOrVersion(const QStringList& arguments) {
    // The result is ignored, since only the two options matter here; main then calls Process,
    // which reports a faulty line.
    m_parser.parse(arguments);
    return m_parser.isSet(m_helpOption) || m_parser.isSet(m_versionOption);
}

void CCommandLine::Fail(const QString& text) const {
    const QString message = QCoreApplication::applicationName() + ": " + text + "\nTry '" +
                            QCoreApplication::applicationName() + " --help'.\n";
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::exit(1);
}
