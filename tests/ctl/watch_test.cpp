// SPDX-License-Identifier: MIT
// What watch prints of each change the session notifies.
#include "ctl/watch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Raw fields print differently: level 175 comes out as 3.30 V, filter 2 as 8 kHz, and memory 3 as
// memory 4, because memories count from 0 here and from 1 in the output. The untouched offset
// prints as 0.00 V.
SSessionState squareAtOneKilohertz() {
    SSessionState state;
    state.bReady = state.bGeneratorOn = state.bKnown = true;
    state.nWave = 4;
    state.dShown = 999.996;
    state.nAmplitudeLevel = 175;
    state.nFilter = 2;
    state.nMemory = 3;
    return state;
}

// A notification that changes nothing shown prints nothing; each change prints one line.
TEST(WatchPrinter, OneLineForEachChangeAndNoneForTheSameStateAgain) {
    CWatchPrinter printer(false, ',');
    SSessionState state = squareAtOneKilohertz();
    state.bKnown = false;
    state.bGeneratorOn = false;
    EXPECT_EQ(printer.Line(state, ""), "") << "nothing known yet: the first query is on its way";
    state = squareAtOneKilohertz();
    EXPECT_EQ(printer.Line(state, ""),
              "wave: Square, frequency: 999,996 Hz, amplitude: 3,30 V, offset: 0,00 V, filter: "
              "8 kHz, memory: 4\n");
    EXPECT_EQ(printer.Line(state, ""), "") << "a record that brings the same state";
    state.nMemory = 5;
    EXPECT_NE(printer.Line(state, "").find("memory: 6\n"), std::string::npos);
    state.bGeneratorOn = false;
    EXPECT_EQ(printer.Line(state, ""), "generator: not answering\n");
    EXPECT_EQ(printer.Line(state, ""), "");
    // The generator was already reported as not answering, but a new reason counts as a change and
    // gets its own line.
    state.bReady = false;
    EXPECT_EQ(printer.Line(state, "Device lost: /dev/ttyUSB0"),
              "generator: Device lost: /dev/ttyUSB0\n");
    // These are the values last printed in full, yet the outage in between means the line has to
    // appear again.
    state.bReady = state.bGeneratorOn = true;
    EXPECT_NE(printer.Line(state, "").find("memory: 6\n"), std::string::npos) << "back again";
}

TEST(WatchPrinter, JsonIsOneObjectALineWithPoints) {
    // The comma passed here must not reach the figures: JSON keeps the decimal point, so 999.996
    // and not 999,996.
    CWatchPrinter printer(true, ',');
    SSessionState state = squareAtOneKilohertz();
    EXPECT_EQ(printer.Line(state, ""),
              "{\"wave\": \"Square\", \"frequency\": 999.996, \"unit\": \"Hz\", \"amplitude\": "
              "3.30, \"offset\": 0.00, \"filter\": \"8 kHz\", \"memory\": 4}\n");
    state.bGeneratorOn = false;
    EXPECT_EQ(printer.Line(state, ""), "{\"answering\": false, \"error\": \"not answering\"}\n");
}

}  // namespace
