// SPDX-License-Identifier: MIT
// kolvane-latency [--samples N]: command latency of the real panel. Each sample runs one action
// whose acknowledgement never comes (so the indicator falls back to "OFF "), called through the
// event table, then another one clicked with the mouse and acknowledged at a random point of
// the tick. Prints one line per action and three summary lines for scripts/bench:
//   operation_ms median M max X samples N   (operation called -> last byte)
//   click_ms median M max X samples N       (mouse press -> last byte)
//   ack_shown_ms median M max X samples N   (acknowledgement sent -> "ON  " painted)
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/latency/latency_run.h"
#include "bench/latency/operations.h"
#include "bench/latency/sample_stats.h"
#include "qt/qt_window.h"

namespace {

constexpr int kDefaultSamples = 20;
constexpr int kMaxSamples = 10000;
constexpr unsigned kSeed = 20240;
constexpr int kSettleMs = 300;  // the first ticks ask for a status record
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

bool parseSamples(int argc, char** argv, int& nSamples) {
    nSamples = kDefaultSamples;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--samples") != 0 || i + 1 >= argc) return false;
        char* pEnd = nullptr;
        const long n = std::strtol(argv[++i], &pEnd, 10);
        if (*pEnd != '\0' || n < 1 || n > kMaxSamples) return false;
        nSamples = static_cast<int>(n);
    }
    return true;
}

void printSummary(const char* name, const std::vector<double>& samples) {
    std::printf("%s median %.3f max %.3f samples %zu\n", name, Median(samples), Max(samples),
                samples.size());
}

struct SResults {
    std::map<std::string, std::vector<double>> perOperation;
    std::vector<double> calls, clicks, acks;
    std::map<const SOperation*, int> uses;  // so that every repeat changes what it sends
    int nFailures = 0;
};

void timeOperation(CLatencyRun& run, const SOperation& op, bool bClick, SResults& results) {
    int nBytes = 0;
    const double dMs = run.TimeOperation(op, results.uses[&op]++, bClick, nBytes);
    if (dMs < 0) {
        std::fprintf(stderr, "kolvane-latency: %s sent nothing\n", op.name);
        ++results.nFailures;
        return;
    }
    (bClick ? results.clicks : results.calls).push_back(dMs);
    const std::string name = std::string(bClick ? "click " : "call  ") + op.name + " (" +
                             std::to_string(nBytes) + " bytes)";
    results.perOperation[name].push_back(dMs);
}

void runSample(CLatencyRun& run, int nSample, SResults& results) {
    const auto ops = PanelOperations();
    const std::size_t nFirst = static_cast<std::size_t>(nSample) * 2;
    timeOperation(run, ops[nFirst % ops.size()], false, results);
    if (!run.WaitGeneratorOff()) {
        std::fprintf(stderr, "kolvane-latency: \"OFF \" did not show\n");
        ++results.nFailures;
    }
    timeOperation(run, ops[(nFirst + 1) % ops.size()], true, results);
    const double dAckMs = run.TimeAck();
    if (dAckMs < 0) {
        std::fprintf(stderr, "kolvane-latency: \"ON  \" did not show\n");
        ++results.nFailures;
        return;
    }
    results.acks.push_back(dAckMs);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int nSamples = 0;
    if (!parseSamples(argc, argv, nSamples)) {
        std::fputs("usage: kolvane-latency [--samples N]\n", stderr);
        return kExitUsage;
    }
    CLatencyRun run(kSeed);
    std::string error;
    if (!run.Start(error)) {
        std::fprintf(stderr, "kolvane-latency: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("window %dx%d px\n", run.Window().width(), run.Window().height());
    CLatencyRun::RunFor(kSettleMs);
    SResults results;
    for (int i = 0; i < nSamples; ++i) runSample(run, i, results);
    for (const auto& [name, samples] : results.perOperation) {
        std::printf("  %-36s median %.3f ms, max %.3f ms\n", name.c_str(), Median(samples),
                    Max(samples));
    }
    printSummary("operation_ms", results.calls);
    printSummary("click_ms", results.clicks);
    printSummary("ack_shown_ms", results.acks);
    std::fflush(stdout);
    return results.nFailures == 0 ? 0 : kExitFailure;
}
