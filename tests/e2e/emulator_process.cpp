// SPDX-License-Identifier: MIT
#include "tests/e2e/emulator_process.h"

#include <signal.h>

#include <QTest>

#include "tests/e2e/signal_process.h"
#include "tests/e2e/wait_limits.h"

namespace {

// Runs the emulator as a child process and turns its stderr log into a list of command meanings.
// Start() takes the terminal path from the first line on stdout; after that OnStandardError() cuts
// stderr into lines and TakeLine() keeps those that report a command. The list grows as the event
// loop delivers output, so the WaitFor functions run the loop while they compare totals.
constexpr const char* kPathPrefix = "kolvane-sim: ";
// A log line of a command: the prefix, its bytes in hexadecimal, two spaces, the meaning.
constexpr std::string_view kCommandPrefix = "kolvane-sim: < ";
constexpr std::string_view kMeaningSeparator = "  ";

}  // namespace

CEmulatorProcess::CEmulatorProcess() : m_strLinkPath(m_dir.filePath("generator")) {
    connect(&m_process, &QProcess::readyReadStandardError, this,
            &CEmulatorProcess::OnStandardError);
}

CEmulatorProcess::~CEmulatorProcess() {
    if (!IsRunning()) return;
    Continue();  // a stopped process takes its SIGKILL all the same; this only keeps it simple
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
}

bool CEmulatorProcess::Start(const QStringList& options) {
    if (!m_dir.isValid()) return false;
    m_process.setProgram(KOLVANE_SIM_PATH);
    m_process.setArguments(QStringList{"--log", "--link", m_strLinkPath} + options);
    m_process.start();
    if (!m_process.waitForStarted(kWaitMs)) return false;
    // The time limit starts afresh with each chunk that arrives; it does not cover the whole wait.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kWaitMs)) return false;
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    if (!line.startsWith(kPathPrefix)) return false;
    m_strTerminalPath = line.mid(static_cast<int>(qstrlen(kPathPrefix)));
    return !m_strTerminalPath.isEmpty();
}

bool CEmulatorProcess::Terminate() {
    if (!IsRunning()) return false;
    // A process halted by Stop() acts on SIGTERM only after Continue(), so until then this would
    // run into the time limit.
    SignalProcess(m_process, SIGTERM);
    if (!m_process.waitForFinished(kWaitMs)) return false;
    // Takes in whatever is still buffered, so the log and the command list are complete when the
    // caller looks.
    OnStandardError();
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void CEmulatorProcess::Stop() {
    if (IsRunning()) SignalProcess(m_process, SIGSTOP);
}

void CEmulatorProcess::Continue() {
    if (IsRunning()) SignalProcess(m_process, SIGCONT);
}

void CEmulatorProcess::PressKey(int nKey) {
    const QByteArray key = QByteArray::number(nKey) + '\n';
    m_process.write(key);
    // Sent now, not when an event loop next runs: a test may be waiting in another process.
    m_process.waitForBytesWritten(kWaitMs);
}

int CEmulatorProcess::Count(std::string_view meaning) const {
    int nCount = 0;
    // The whole text must match: "filter 3" does not count "filter 30".
    for (const std::string& m : m_commands) nCount += m == meaning ? 1 : 0;
    return nCount;
}

bool CEmulatorProcess::WaitFor(std::string_view meaning, int nTimes) {
    // Counts from the start of the process, so to wait for one more command pass Count() + 1.
    return QTest::qWaitFor([&] { return Count(meaning) >= nTimes; }, kWaitMs);
}

bool CEmulatorProcess::WaitForCommands(std::size_t nCount) {
    return QTest::qWaitFor([&] { return m_commands.size() >= nCount; }, kWaitMs);
}

void CEmulatorProcess::OnStandardError() {
    const QByteArray bytes = m_process.readAllStandardError();
    m_strLog.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    m_strPartialLine.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t nEnd = 0;
    // A chunk may end in the middle of a line; the tail stays in m_strPartialLine until its
    // newline comes.
    while ((nEnd = m_strPartialLine.find('\n')) != std::string::npos) {
        TakeLine(m_strPartialLine.substr(0, nEnd));
        m_strPartialLine.erase(0, nEnd + 1);
    }
}

void CEmulatorProcess::TakeLine(const std::string& line) {
    if (!line.starts_with(kCommandPrefix)) return;
    // In "kolvane-sim: < 3F  status query" the search starts at 15, finds the two spaces at 17,
    // and the meaning begins at 19.
    const std::size_t nMeaning = line.find(kMeaningSeparator, kCommandPrefix.size());
    if (nMeaning == std::string::npos) return;
    m_commands.push_back(line.substr(nMeaning + kMeaningSeparator.size()));
    // The listener gets a reference into m_commands, which later commands may move, so it must
    // copy what it keeps.
    if (m_listener) m_listener(m_commands.back());
}
