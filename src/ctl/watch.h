// SPDX-License-Identifier: MIT
#pragma once

// kolvane-ctl watch: each change of the generator's state, whoever made it (the front panel's
// keys, the generator's own slot reports, another program), one line or one JSON object a
// change, until stopped.

#include <functional>
#include <string>
#include <string_view>

#include "ctl/generator_state.h"
#include "session/generator_session.h"

// What one change prints: the state as a line of text or a JSON object, or that the generator
// no longer answers. The same state twice prints once.
class CWatchPrinter {
public:
    CWatchPrinter(bool bJson, char decimalPoint) : m_bJson(bJson), m_decimalPoint(decimalPoint) {}
    // The line for the state now, ending in a newline; "" when it shows nothing new.
    std::string Line(const SSessionState& state, std::string_view linkError);
    // The same for a state read from a panel, which answers for its generator.
    std::string Line(const SGeneratorState& state);

private:
    std::string Changed(std::string line);

    bool m_bJson;
    char m_decimalPoint;
    std::string m_strLast;
};

struct SWatchEnvironment {
    std::string strDevice;
    int nIntervalMs = 1000;  // how often the generator is asked for its state
    int nSerialChar = 'A';   // the panel's stored serial character
    bool bJson = false;
    char decimalPoint = '.';
    std::function<double()> nowMs;
    std::function<void(int nMs)> sleepMs;  // ends early on a stop signal
    std::function<bool()> stopAsked;
    std::function<void(std::string_view)> out;
};

// Watches until stopAsked holds; the exit status is 0.
int RunWatch(IPort& port, const SWatchEnvironment& env);
