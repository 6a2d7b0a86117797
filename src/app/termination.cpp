// SPDX-License-Identifier: MIT
#include "app/termination.h"

#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace {

std::array<int, 2> g_pipe{-1, -1};

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
}

}  // namespace

void EndOnTerminationSignals() {
    if (pipe2(g_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* pNotifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(pNotifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        while (read(g_pipe[0], &byte, 1) > 0) {
        }
        // Leaves every loop, the modal ones included: the window then goes as on Esc.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) sigaction(nSignal, &action, nullptr);
}

#else

void EndOnTerminationSignals() {}

#endif
