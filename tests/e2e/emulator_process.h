// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// kolvane-sim as a child process: its terminal also reachable as a link in a directory of the
// test's, and every command it receives read back from its log on stderr.
class CEmulatorProcess : public QObject {
    Q_OBJECT
public:
    using CommandListener = std::function<void(const std::string& meaning)>;

    CEmulatorProcess();
    ~CEmulatorProcess() override;

    // Starts it with --log, --link and these options; waits for the terminal path it prints
    // first. False when it did not come up.
    bool Start(const QStringList& options = {});
    // SIGTERM; true when it then ended on its own with status 0.
    bool Terminate();
    // SIGSTOP and SIGCONT: a generator switched off and on behind an adapter that stays.
    void Stop();
    void Continue();
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // A memory key of the front panel, 1..8.
    void PressKey(int nKey);

    const QString& LinkPath() const { return m_strLinkPath; }
    const QString& TerminalPath() const { return m_strTerminalPath; }

    // What each command received so far means, in order of arrival: "status query", "filter 3".
    const std::vector<std::string>& Commands() const { return m_commands; }
    int Count(std::string_view meaning) const;
    // Lets the event loop run until that command has arrived nTimes in all.
    bool WaitFor(std::string_view meaning, int nTimes = 1);
    // Lets the event loop run until nCount commands in all have arrived.
    bool WaitForCommands(std::size_t nCount);
    // Called with the meaning of each command as its log line comes in.
    void SetCommandListener(CommandListener listener) { m_listener = std::move(listener); }
    // Everything it wrote on stderr, for the messages of failed checks.
    const std::string& Log() const { return m_strLog; }

private:
    void OnStandardError();
    void TakeLine(const std::string& line);

    QTemporaryDir m_dir;
    QString m_strLinkPath;
    QString m_strTerminalPath;
    QProcess m_process;
    std::string m_strLog;
    std::string m_strPartialLine;
    std::vector<std::string> m_commands;
    CommandListener m_listener;
};
