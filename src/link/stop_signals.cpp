// SPDX-License-Identifier: MIT
#include "link/stop_signals.h"

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

volatile std::sig_atomic_t g_nCaught = 0;

#ifndef _WIN32
// A pipe that is written once a signal comes and never read: it stays readable, so every wait
// that watches it, now or later, ends at once. A signal between a check of the flag and the
// start of a wait cannot be missed this way.
std::array<int, 2> g_wake{-1, -1};

// Only async-signal-safe work here.
void onStopSignal(int nSignal) {
    if (g_nCaught == 0) g_nCaught = nSignal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
}
#else
void onStopSignal(int nSignal) {
    if (g_nCaught == 0) g_nCaught = nSignal;
}
#endif

}  // namespace

bool CStopSignals::Catch() {
#ifndef _WIN32
    if (g_wake[0] >= 0) return true;
    if (::pipe2(g_wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(nSignal, &action, nullptr);
#else
    std::signal(SIGINT, &onStopSignal);
#endif
    return true;
}

int CStopSignals::Caught() {
    return g_nCaught;
}

int CStopSignals::WakeDescriptor() {
#ifndef _WIN32
    return g_wake[0];
#else
    return -1;
#endif
}

bool CStopSignals::SleepMs(int nMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(nMs < 0 ? 0 : nMs);
    while (g_nCaught == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
#ifndef _WIN32
        pollfd entry{g_wake[0], POLLIN, 0};
        ::poll(&entry, g_wake[0] >= 0 ? 1 : 0, static_cast<int>(left));
#else
        // No descriptor to wake on: slices short enough that Ctrl-C ends the pause promptly.
        constexpr long long kSliceMs = 50;
        std::this_thread::sleep_for(std::chrono::milliseconds(left < kSliceMs ? left : kSliceMs));
#endif
    }
    return false;
}
