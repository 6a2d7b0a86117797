// SPDX-License-Identifier: MIT
// kolvane-preview-bench: what the output preview costs. A repaint of the widget (what a change of
// the setting or an exposed window costs once; nothing is painted while nothing changes) and
// the points computed on a change, for the waves that cost the most to draw.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <array>

#include "preview/output_preview.h"
#include "qt/output_preview_widget.h"

namespace {

struct SCase {
    const char* pName;
    preview::SOutputSetting setting;
};
// Square at 1 kHz through 8 kHz, the sine's many knots, a serial character, the video line.
constexpr std::array<SCase, 4> kCases{{
    {"square 8 kHz filter", {4, 999.996, 65, 175, 53, 2}},
    {"sinus unfiltered", {0, 1000.0, 65, 200, 0, 0}},
    {"serial 600 Hz filter", {6, 9600.0, 65, 255, 0, 3}},
    {"video 100 kHz filter", {5, 15625.0, 65, 175, 0, 1}},
}};

// The size the main window gives the preview at the default font, in pixels.
constexpr int kWidth = 560, kHeight = 150;

void BM_PreviewRepaint(benchmark::State& state) {
    const SCase& c = kCases[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.pName);
    COutputPreviewWidget widget;
    widget.resize(kWidth, kHeight);
    widget.SetSetting(c.setting);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreviewRepaint)->DenseRange(0, kCases.size() - 1)->Unit(benchmark::kMicrosecond);

void BM_PreviewPoints(benchmark::State& state) {
    const SCase& c = kCases[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.pName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(preview::PreviewOutput(c.setting));
    }
}
BENCHMARK(BM_PreviewPoints)->DenseRange(0, kCases.size() - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
