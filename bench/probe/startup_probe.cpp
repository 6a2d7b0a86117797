// SPDX-License-Identifier: MIT
#include "bench/probe/startup_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/probe/child_process.h"
#include "bench/support/mono_clock.h"
#include "pty/pseudo_terminal.h"

namespace {

// Both measurements read the clock just before the spawn, then wait in slices of at most 50 ms
// until the awaited sign comes, the program ends or 30 seconds pass. MeasureFirstQuery stamps the
// arrival itself, while MeasureShown takes the time the program printed, so delay in the pipe does
// not count. The local CChildProcess ends the program on every return path.
constexpr std::uint8_t kStatusQuery = 0x3F;
constexpr std::int64_t kGiveUpNs = 30'000'000'000;
constexpr int kWaitSliceMs = 50;  // how often an early exit of the program is noticed
constexpr std::size_t kChunkSize = 256;
constexpr std::size_t kLineSize = 512;
constexpr const char* kShownMark = "shown ";

bool timedOut(std::int64_t nStartNs, std::string& error) {
    if (MonotonicNs() - nStartNs < kGiveUpNs) return false;
    error = "gave up waiting";
    return true;
}

bool endedEarly(CChildProcess& child, std::string& error) {
    if (!child.HasExited()) return false;
    error = "the program ended before it was measured";
    return true;
}

bool containsQuery(std::span<const std::uint8_t> bytes) {
    return std::find(bytes.begin(), bytes.end(), kStatusQuery) != bytes.end();
}

// The time in a "... shown <ns>" line, or 0 when the line has none.
std::int64_t shownTime(const char* line) {
    // "panel shown 1234" gives 1234; a mark without digits after it gives 0, the same as no mark.
    const char* pMark = std::strstr(line, kShownMark);
    return pMark ? std::strtoll(pMark + std::strlen(kShownMark), nullptr, 10) : 0;
}

}  // namespace

bool MeasureFirstQuery(const std::string& linkPath, std::span<char* const> argv, double& dMs,
                       std::string& error) {
    CPseudoTerminal peer;
    if (!peer.Open(error) || !peer.Link(linkPath, error)) return false;
    CChildProcess child;
    // The terminal and its link are ready before the clock starts, so their set-up is not counted
    // and the program finds its port.
    const std::int64_t nStartNs = MonotonicNs();
    if (!child.Start(argv, false, error)) return false;
    std::array<std::uint8_t, kChunkSize> chunk{};
    while (!timedOut(nStartNs, error) && !endedEarly(child, error)) {
        if (!peer.WaitReadable(kWaitSliceMs)) continue;
        const int nGot = peer.Read(chunk);
        if (nGot < 0) {
            error = "the terminal failed";
            return false;
        }
        // Only the first nGot bytes are searched, as the rest of chunk may still hold bytes of an
        // earlier read.
        if (!containsQuery(std::span(chunk).first(static_cast<std::size_t>(nGot)))) continue;
        dMs = NsToMs(MonotonicNs() - nStartNs);
        return true;
    }
    return false;
}

bool MeasureShown(std::span<char* const> argv, double& dMs, std::string& error) {
    CChildProcess child;
    const std::int64_t nStartNs = MonotonicNs();
    if (!child.Start(argv, true, error)) return false;
    std::array<char, kLineSize> line{};
    std::size_t nUsed = 0;
    while (!timedOut(nStartNs, error)) {
        pollfd entry{child.Stdout(), POLLIN, 0};
        if (::poll(&entry, 1, kWaitSliceMs) <= 0) continue;
        // One byte stays free for the terminating zero. A read of 0 means the pipe's writers are
        // gone, which is how this loop notices an ended program without calling HasExited.
        const ssize_t nGot = ::read(child.Stdout(), line.data() + nUsed, line.size() - 1 - nUsed);
        if (nGot <= 0) {
            error = "the program ended before it was shown";
            return false;
        }
        nUsed += static_cast<std::size_t>(nGot);
        line[nUsed] = '\0';
        if (const std::int64_t nShownNs = shownTime(line.data()); nShownNs > 0) {
            // A start at 2,000,000,000 ns and a printed 2,145,500,000 give 145.5 ms.
            dMs = NsToMs(nShownNs - nStartNs);
            return true;
        }
        // At 511 bytes used, the next read would ask for 0 bytes and its result 0 would pass for
        // the program's end.
        if (nUsed + 1 >= line.size()) nUsed = 0;  // no mark in this much text: start afresh
    }
    return false;
}
