/*
 * Runs the simulator as a child process: Start launches it and takes the terminal path from its
 * first output line, and Stop asks it to end, then kills it after 10 seconds.
 */
#include "sim_process.h"

#include <QFileInfo>

namespace {
constexpr int kStartWaitMs = 10000;
constexpr const char* kPrefix = "kolvane-sim: ";
}  // namespace

bool CSimProcess::Start(const QStringList& extraArgs) {
    m_process.setProgram(KOLVANE_SIM_PATH);
    m_process.setArguments(QStringList{"--link", m_linkPath} + extraArgs);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(kStartWaitMs)) return false;
    // Output may arrive in pieces, so this waits for a complete line; each wait has its own
    // 10-second limit.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kStartWaitMs)) return false;
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    if (!line.startsWith(kPrefix)) return false;
    m_terminal = line.mid(static_cast<int>(qstrlen(kPrefix)));
    return QFileInfo(m_linkPath).isSymLink();
}

void CSimProcess::Stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(kStartWaitMs)) m_process.kill();
    m_process.waitForFinished(kStartWaitMs);
}
