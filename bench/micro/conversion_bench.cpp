// SPDX-License-Identifier: MIT
// The conversions the operations and the status record run: the Set of a frequency per
// waveform (with its refresh and the four bytes it writes), the decoding of a record per wave
// code, the level texts.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/micro/bench_panel.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"

namespace {

constexpr int kFirstSerialWave = 6;
constexpr double kFrequency = 1000.0;
constexpr double kBitRate = 9600.0;
constexpr int kLevelCount = 256;

void BM_SendFrequency(benchmark::State& state) {
    SBenchPanel panel;
    const int nWave = static_cast<int>(state.range(0));
    const double dValue = nWave >= kFirstSerialWave ? kBitRate : kFrequency;
    panel.m_dlg.Session().SelectWave(nWave);
    for (auto _ : state) {
        panel.m_dlg.Session().SetFrequency(dValue);
        panel.m_port.m_written.clear();
    }
}

// Word bytes of 1000 Hz for the periodic waves, 'A' at 9600 Bd for the serial ones.
void BM_DecodeFrequency(benchmark::State& state) {
    const auto code = static_cast<std::uint8_t>(state.range(0));
    const bool bSerial = code >= kFirstSerialWave;
    const std::uint8_t high = bSerial ? 0x41 : 0x00;
    const std::uint8_t middle = bSerial ? 0x00 : 0x1D;
    const std::uint8_t low = bSerial ? 0x68 : 0x7D;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frequency::Decode(code, high, middle, low));
    }
}

template <levels::SLevelText (*Text)(unsigned)>
void BM_LevelText(benchmark::State& state) {
    unsigned level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Text(level));
        level = (level + 1) % kLevelCount;
    }
}

}  // namespace

BENCHMARK(BM_SendFrequency)->DenseRange(0, 7)->ArgName("wave");
BENCHMARK(BM_DecodeFrequency)->DenseRange(1, 7)->ArgName("code");
BENCHMARK_TEMPLATE(BM_LevelText, levels::AmplitudeText)->Name("BM_AmplitudeText");
BENCHMARK_TEMPLATE(BM_LevelText, levels::OffsetText)->Name("BM_OffsetText");
