// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

class CQtWindow;

// Everything the main window shows of the generator and the link, as the user reads it.
struct SPanelView {
    static constexpr int kNone = -1;     // no radio of the group is selected
    static constexpr int kSeveral = -2;  // more than one is: never right

    int nWave = kNone;
    int nFilter = kNone;
    int nMemory = kNone;
    std::string frequency;
    std::string unit;
    int nAmplitudePos = 0;
    std::string amplitude;
    int nOffsetPos = 0;
    std::string offset;
    std::string port;
    std::string generator;

    bool operator==(const SPanelView&) const = default;
};

SPanelView ReadPanelView(const CQtWindow& window);
// Overwrites every control that a status record sets with something no record gives, so that
// what shows after the next record came from that record alone.
void BlankPanelView(CQtWindow& window);

void PrintTo(const SPanelView& view, std::ostream* pOut);
