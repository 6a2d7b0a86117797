// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "sim/console_keys.h"
#include "sim/generator_model.h"
#include "sim/random_faults.h"
#include "sim/reply_scheduler.h"

// The emulator's event loop: bytes from the terminal go through the model, replies through the
// scheduler back to the terminal, keys on stdin press memory slots. Sleeps in poll() until
// there is input, room to write, or a reply falls due.
class CSimLoop {
public:
    CSimLoop(CGeneratorModel& model, CReplyScheduler& scheduler, int masterFd, int signalFd);

    // Optional: faults switched at random; the loop applies each new set.
    void SetRandomFaults(CRandomFaults* random) { m_pRandom = random; }
    void SetLog(bool bLog) { m_bLog = bLog; }

    // 0 when a signal ended it; 1 when the terminal failed.
    int Run();

private:
    std::int64_t NowMs() const;
    void OnTick(std::int64_t nowMs);
    bool OnTerminalReadable(std::int64_t nowMs);
    void OnKeys(std::int64_t nowMs);
    bool FlushOutput();
    int PollTimeout(std::int64_t nowMs) const;
    void ApplyFaults(const SFaultOptions& faults);

    CGeneratorModel& m_model;
    CReplyScheduler& m_scheduler;
    CRandomFaults* m_pRandom = nullptr;
    CConsoleKeys m_keys;
    int m_hMaster;
    int m_hSignal;
    bool m_bLog = false;
    std::vector<std::uint8_t> m_output;  // due bytes the terminal has not taken yet
    std::vector<SReply> m_replies;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
