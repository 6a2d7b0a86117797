#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// kolvane-sim as a child process, with its terminal linked at a path of the test's.
class CSimProcess {
public:
    explicit CSimProcess(QString linkPath) : m_linkPath(std::move(linkPath)) {}
    ~CSimProcess() { Stop(); }
    // Starts it and waits for the path it prints; false when it did not come up.
    bool Start(const QStringList& extraArgs = {});
    void Stop();
    QString TerminalPath() const { return m_terminal; }
    const QString& LinkPath() const { return m_linkPath; }

private:
    QString m_linkPath;
    QString m_terminal;
    QProcess m_process;
};
