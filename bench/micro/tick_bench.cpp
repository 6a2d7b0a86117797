// SPDX-License-Identifier: MIT
// One poll tick, routed through the event table as the window's timer delivers it, in each
// state of the cycle. The state is set again before every tick, since most ticks leave it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>

#include "bench/micro/bench_panel.h"

namespace {

using Input = std::span<const std::uint8_t>;
using D = CGeneratorDlg;

constexpr std::array<std::uint8_t, 0> kNothing{};
constexpr std::array<std::uint8_t, 1> kAck{0xD3};
constexpr std::array<std::uint8_t, 1> kSlotReport{'5'};
// Sinus at 1000 Hz, offset 0x40, amplitude 0x80, filter 2, slot 3.
constexpr std::array<std::uint8_t, 11> kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x40,
                                               0x80, 0x02, 0x03, 0x0A, 0xD3};

void notReady(D& d) {
    d.m_bReady = false;
    d.m_bDeviceLost = false;
}
void idleOff(D& d) {
    d.m_nWaitTicks = 0;
    d.m_bGeneratorOn = false;
}
void idleOn(D& d) {
    d.m_nWaitTicks = 0;
    d.m_bGeneratorOn = true;
}
void recordWait(D& d) {
    d.m_nWaitTicks = D::kWaitTicks;
    d.m_nExpect = D::EExpect::kExpectRecord;
    d.m_nStatusLen = 0;
}
void ackWait(D& d) {
    d.m_nWaitTicks = D::kWaitTicks;
    d.m_nExpect = D::EExpect::kExpectAck;
    d.m_bRefreshAfterAck = false;
}

void BM_Tick(benchmark::State& state, void (*arm)(D&), Input input) {
    SBenchPanel panel;
    panel.m_port.SetInput(input);
    for (auto _ : state) {
        arm(panel.m_dlg);
        panel.m_window.Tick();
        panel.m_port.m_written.clear();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Tick, not_ready, notReady, Input(kNothing));
BENCHMARK_CAPTURE(BM_Tick, idle_off_query, idleOff, Input(kNothing));
BENCHMARK_CAPTURE(BM_Tick, idle_on_no_input, idleOn, Input(kNothing));
BENCHMARK_CAPTURE(BM_Tick, idle_on_slot_report, idleOn, Input(kSlotReport));
BENCHMARK_CAPTURE(BM_Tick, record_wait_11_bytes, recordWait, Input(kRecord));
BENCHMARK_CAPTURE(BM_Tick, record_wait_no_input, recordWait, Input(kNothing));
BENCHMARK_CAPTURE(BM_Tick, ack_wait_ack, ackWait, Input(kAck));
BENCHMARK_CAPTURE(BM_Tick, ack_wait_no_input, ackWait, Input(kNothing));
