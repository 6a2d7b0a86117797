// SPDX-License-Identifier: MIT
// One poll tick, routed through the event table as the window's timer delivers it, in each
// state of the cycle. The state is reached again, untimed, before every tick, since most ticks
// leave it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bench/micro/bench_panel.h"

namespace {

using Input = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 0> kNothing{};
constexpr std::array<std::uint8_t, 1> kAck{0xD3};
constexpr std::array<std::uint8_t, 1> kSlotReport{'5'};
// Sinus at 1000 Hz, offset 0x40, amplitude 0x80, filter 2, slot 3.
constexpr std::array<std::uint8_t, 11> kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x40,
                                               0x80, 0x02, 0x03, 0x0A, 0xD3};

// Each state is reached the way the panel reaches it, before the tick that is timed.
void answering(SBenchPanel& p) {
    p.m_port.SetInput(kRecord);
    p.m_window.Tick();  // the status query
    p.m_window.Tick();  // its record
}
void notReady(SBenchPanel&) {}
void idleOff(SBenchPanel& p) {
    p.m_port.SetInput(kNothing);
    // The query of the tick before has its wait; it runs out unanswered.
    while (p.m_dlg.Session().Wait().nTicks > 0) p.m_window.Tick();
}
void idleOn(SBenchPanel& p) {
    if (!p.m_dlg.Session().State().bGeneratorOn || p.m_dlg.Session().Wait().nTicks > 0) {
        answering(p);
    }
}
void recordWait(SBenchPanel& p) {
    p.m_dlg.Session().RequestStatus();
}
void ackWait(SBenchPanel& p) {
    p.m_dlg.Session().SetFilter(1);
}

// Ticks are timed in batches, one a panel, so that the pause for reaching the states again is
// spread over many ticks instead of weighing on each.
constexpr benchmark::IterationCount kBatch = 64;

void BM_Tick(benchmark::State& state, void (*arm)(SBenchPanel&), Input input, bool bNotReady) {
    std::vector<std::unique_ptr<SBenchPanel>> panels;
    for (benchmark::IterationCount i = 0; i < kBatch; ++i) {
        auto pPanel = std::make_unique<SBenchPanel>();
        if (bNotReady) {
            pPanel->m_port.m_nDefaultState = IPort::kStateNotConfigured;
            pPanel->m_dlg.Session().OpenPort(1);
        }
        answering(*pPanel);
        panels.push_back(std::move(pPanel));
    }
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        for (const auto& pPanel : panels) {
            arm(*pPanel);
            pPanel->m_port.SetInput(input);
            pPanel->m_port.m_written.clear();
        }
        state.ResumeTiming();
        for (const auto& pPanel : panels) pPanel->m_window.Tick();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Tick, not_ready, notReady, Input(kNothing), true);
BENCHMARK_CAPTURE(BM_Tick, idle_off_query, idleOff, Input(kNothing), false);
BENCHMARK_CAPTURE(BM_Tick, idle_on_no_input, idleOn, Input(kNothing), false);
BENCHMARK_CAPTURE(BM_Tick, idle_on_slot_report, idleOn, Input(kSlotReport), false);
BENCHMARK_CAPTURE(BM_Tick, record_wait_11_bytes, recordWait, Input(kRecord), false);
BENCHMARK_CAPTURE(BM_Tick, record_wait_no_input, recordWait, Input(kNothing), false);
BENCHMARK_CAPTURE(BM_Tick, ack_wait_ack, ackWait, Input(kAck), false);
BENCHMARK_CAPTURE(BM_Tick, ack_wait_no_input, ackWait, Input(kNothing), false);
