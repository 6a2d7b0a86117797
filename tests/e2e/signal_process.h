// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <QProcess>
#include <limits>

// A signal to a test's child process. A child that has ended has process id 0, and kill(0, ...)
// would signal the whole process group, the test runner included: nothing is sent then.
inline void SignalProcess(const QProcess& process, int nSignal) {
    const qint64 pid = process.processId();
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return;
    ::kill(static_cast<pid_t>(pid), nSignal);
}
