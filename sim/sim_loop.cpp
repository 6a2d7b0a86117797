// SPDX-License-Identifier: MIT
#include "sim/sim_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Runs the emulator around a single poll call. Each round applies any new random faults, moves due
// bytes from the scheduler to m_output, writes what the terminal takes and then sleeps until
// input, room to write or the next timed event. Terminal bytes go through the model, and its
// replies go to the scheduler, not straight to m_output, so that delays and faults can reach them.
// Times are milliseconds since the loop object was made.
constexpr std::size_t kReadSize = 256;
// Due bytes the panel does not read pile up here; past this they are dropped, as a device's
// send buffer would overflow.
constexpr std::size_t kMaxOutputBytes = 64 * 1024;
constexpr short kBrokenEvents = POLLERR | POLLHUP | POLLNVAL;

enum EPollEntry : std::size_t { kSignalEntry, kTerminalEntry, kKeysEntry, kPollEntries };

void logLine(const char* prefix, const std::string& text) {
    std::fprintf(stderr, "kolvane-sim: %s%s\n", prefix, text.c_str());
}

std::string describeFaults(const SFaultOptions& faults) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "silent %d, delay %lld ms, split %d, stray %d, corrupt %d, ack per operation %d",
                  faults.bSilent, static_cast<long long>(faults.nDelayMs), faults.nSplitBytes,
                  faults.bStrayByte, faults.bCorruptRecord, faults.bAckPerOperation);
    return line;
}

}  // namespace

CSimLoop::CSimLoop(CGeneratorModel& model, CReplyScheduler& scheduler, int masterFd, int signalFd)
    : m_model(model), m_scheduler(scheduler), m_hMaster(masterFd), m_hSignal(signalFd) {}

int CSimLoop::Run() {
    m_keys.Begin();
    std::array<pollfd, kPollEntries> fds{};
    while (true) {
        const std::int64_t nowMs = NowMs();
        OnTick(nowMs);
        // Flushing before the entries are filled leaves bytes in m_output only when the terminal
        // is full or write was interrupted, and POLLOUT is asked for only then. Asked for in every
        // round, it would wake poll at once whenever there is room.
        if (!FlushOutput()) return 1;
        fds[kSignalEntry] = {m_hSignal, POLLIN, 0};
        fds[kTerminalEntry] = {m_hMaster,
                               static_cast<short>(POLLIN | (m_output.empty() ? 0 : POLLOUT)), 0};
        fds[kKeysEntry] = {m_keys.Fd(), POLLIN, 0};
        if (poll(fds.data(), fds.size(), PollTimeout(nowMs)) < 0) {
            // A caught signal ends poll early; the next round finds the byte its handler wrote to
            // the pipe.
            if (errno == EINTR) continue;
            std::perror("kolvane-sim: poll");
            return 1;
        }
        if (fds[kSignalEntry].revents != 0) return 0;
        const short terminal = fds[kTerminalEntry].revents;
        // We hold the slave open ourselves, so a hang-up here is a broken terminal: stop
        // rather than spin on it.
        if ((terminal & POLLIN) != 0 && !OnTerminalReadable(NowMs())) return 1;
        // Input wins over a hang-up reported with it, so bytes still waiting are read first.
        if ((terminal & POLLIN) == 0 && (terminal & kBrokenEvents) != 0) return 1;
        if (fds[kKeysEntry].revents != 0) OnKeys(NowMs());
    }
}

std::int64_t CSimLoop::NowMs() const {
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void CSimLoop::OnTick(std::int64_t nowMs) {
    if (m_pRandom != nullptr && m_pRandom->Step(nowMs)) ApplyFaults(m_pRandom->Faults());
    std::vector<std::uint8_t> due;
    m_scheduler.TakeDue(nowMs, due);
    // Bytes past the limit are lost, since TakeDue has already removed them from the scheduler:
    // with 65530 waiting and 11 due, room is 6 and the last 5 go.
    const std::size_t room = kMaxOutputBytes - std::min(m_output.size(), kMaxOutputBytes);
    m_output.insert(m_output.end(), due.begin(),
                    due.begin() + static_cast<std::ptrdiff_t>(std::min(room, due.size())));
}

bool CSimLoop::OnTerminalReadable(std::int64_t nowMs) {
    std::array<std::uint8_t, kReadSize> buffer{};
    const ssize_t count = read(m_hMaster, buffer.data(), buffer.size());
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (count <= 0) {
        std::perror("kolvane-sim: read");
        return false;
    }
    const auto length = std::min(static_cast<std::size_t>(count), buffer.size());
    // Emptied first, so that no reply to an earlier read can be submitted twice.
    m_replies.clear();
    m_model.Receive({buffer.data(), length}, m_replies);
    for (const SReply& reply : m_replies) m_scheduler.Submit(reply, nowMs);
    return true;
}

void CSimLoop::OnKeys(std::int64_t nowMs) {
    std::vector<int> slots;
    m_keys.Read(slots);
    for (const int slot : slots) {
        const auto report = m_model.PressSlot(slot);
        if (!report) continue;
        if (m_bLog)
            logLine("memory key ",
                    std::to_string(slot + 1) + " (slot " + std::to_string(slot) + ")");
        // Submit copies the byte into its queue, so this local need not outlive the call. As it is
        // not passed as a record, it can be delayed but gets no stray byte.
        const std::uint8_t digit = *report;
        // Unasked, but it travels like any reply: a silent generator does not report either.
        m_scheduler.Submit({&digit, 1}, false, nowMs);
    }
}

bool CSimLoop::FlushOutput() {
    while (!m_output.empty()) {
        const ssize_t written = write(m_hMaster, m_output.data(), m_output.size());
        // What is left stays at the front of m_output, and Run asks for POLLOUT to go on.
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        if (written <= 0) {
            std::perror("kolvane-sim: write");
            return false;
        }
        const auto done = std::min(static_cast<std::size_t>(written), m_output.size());
        m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(done));
    }
    return true;
}

int CSimLoop::PollTimeout(std::int64_t nowMs) const {
    std::optional<std::int64_t> wakeMs = m_scheduler.NextDueMs();
    if (m_pRandom != nullptr && m_pRandom->NextSwitchMs()) {
        // The earlier of the two times wins: at 1000, a byte due at 1200 and a switch at 1500 give
        // a timeout of 200.
        wakeMs = std::min(wakeMs.value_or(*m_pRandom->NextSwitchMs()), *m_pRandom->NextSwitchMs());
    }
    if (!wakeMs) return -1;  // nothing timed: sleep until input
    if (*wakeMs <= nowMs) return 0;
    // A wait longer than an int holds is cut; poll then wakes early and the loop works out the
    // rest.
    return static_cast<int>(std::min<std::int64_t>(*wakeMs - nowMs, INT_MAX));
}

void CSimLoop::ApplyFaults(const SFaultOptions& faults) {
    // The acknowledgement policy is the one fault the model carries out itself, so both must get
    // the new set.
    m_scheduler.SetFaults(faults);
    m_model.SetAckPolicy(faults.bAckPerOperation ? EAckPolicy::kPerOperation
                                                 : EAckPolicy::kPerCommand);
    if (m_bLog) logLine("faults: ", describeFaults(faults));
}
