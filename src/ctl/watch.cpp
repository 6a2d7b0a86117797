// SPDX-License-Identifier: MIT
#include "ctl/watch.h"

#include <algorithm>

#include "ctl/ctl_runner.h"
#include "ctl/generator_state.h"
#include "ctl/json_text.h"

namespace {

// Between ticks, while an answer is awaited, a read waits at most this long, in ms.
constexpr int kReplyWaitMs = 20;

// The lines of status on one line: "wave: Square, frequency: 999.996 Hz, ...".
std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::string line;
    for (const char c : text) line += c == '\n' ? std::string(", ") : std::string(1, c);
    return line + "\n";
}

}  // namespace

std::string CWatchPrinter::Line(const SSessionState& state, std::string_view linkError) {
    std::string line;
    if (!state.bReady || !state.bGeneratorOn) {
        const std::string why = state.bReady ? "not answering" : std::string(linkError);
        line = m_bJson ? "{\"answering\": false, \"error\": " + JsonString(why) + "}\n"
                       : "generator: " + why + "\n";
        // Nothing known yet, nothing to say: the first query is still on its way.
        if (!state.bKnown && m_strLast.empty() && state.bReady) return {};
    } else if (state.bKnown) {
        SGeneratorState shown;
        shown.Take(state);
        return Line(shown);
    }
    return Changed(line);
}

std::string CWatchPrinter::Line(const SGeneratorState& state) {
    if (!state.bKnown) return {};
    return Changed(m_bJson ? StatusJson(state) : oneLine(StatusText(state, m_decimalPoint)));
}

std::string CWatchPrinter::Changed(std::string line) {
    if (line.empty() || line == m_strLast) return {};
    m_strLast = line;
    return line;
}

int RunWatch(IPort& port, const SWatchEnvironment& env) {
    const std::string device = env.strDevice;
    CGeneratorSession session(port, [device](int) { return device; });
    session.SetRecordPolicy(ERecordPolicy::kSkipStrayBytes);
    session.SetSerialChar(env.nSerialChar);
    const int nIntervalTicks =
        std::max(1, env.nIntervalMs / static_cast<int>(CGeneratorSession::kTickMs));
    session.SetKeepAliveTicks(nIntervalTicks);
    CWatchPrinter printer(env.bJson, env.decimalPoint);
    session.SetChangeSink([&](unsigned) {
        const std::string line = printer.Line(session.State(), session.LinkError());
        if (!line.empty()) env.out(line);
    });
    session.OpenPort(0);
    // The session's poll period; between ticks an awaited answer is taken as it comes, and
    // otherwise what arrives waits in the port for the next tick, slot reports among it.
    double nextTickMs = env.nowMs();
    while (!env.stopAsked()) {
        const double nowMs = env.nowMs();
        if (nowMs >= nextTickMs) {
            session.Tick();
            nextTickMs = std::max(nextTickMs + CGeneratorSession::kTickMs, nowMs);
            continue;
        }
        const int nUntilTick = std::max(1, static_cast<int>(nextTickMs - nowMs));
        if (session.Wait().nTicks > 0) {
            session.Service(std::min(nUntilTick, kReplyWaitMs));
        } else {
            env.sleepMs(nUntilTick);
        }
    }
    return kExitDone;
}
