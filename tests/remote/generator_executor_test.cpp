// SPDX-License-Identifier: MIT
#include "remote/generator_executor.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "scpi/scpi_processor.h"

namespace {

// The session's operations, recorded; each finishes at once unless the test holds it.
class CFakeControl : public IGeneratorControl {
public:
    struct SCall {
        std::string strName;
        double dValue;
        bool operator==(const SCall&) const = default;
    };

    CFakeControl() {
        shown.bReady = true;
        shown.bAnswering = true;
        shown.dFrequency = 1000.0;
        shown.nAmplitudeLevel = 100;
    }

    SShown Shown() const override { return shown; }
    void SelectWave(int wave, Done done) override {
        Call("wave", wave, std::move(done), [this, wave] { shown.nWave = wave; });
    }
    void SetFrequency(double value, Done done) override {
        Call("frequency", value, std::move(done), [this, value] { shown.dFrequency = value; });
    }
    void SetFilter(int filter, Done done) override {
        Call("filter", filter, std::move(done), [this, filter] { shown.nFilter = filter; });
    }
    void SetAmplitude(int level, Done done) override {
        Call("amplitude", level, std::move(done), [this, level] { shown.nAmplitudeLevel = level; });
    }
    void SetOffset(int level, Done done) override {
        Call("offset", level, std::move(done), [this, level] { shown.nOffsetLevel = level; });
    }
    void SelectMemory(int slot, Done done) override {
        Call("memory", slot, std::move(done), [this, slot] { shown.nSlot = slot; });
    }
    void Save(int slot, Done done) override {
        Call("save", slot, std::move(done), [] {});
    }
    void RequestStatus(Done done) override {
        Call("status", 0, std::move(done), [] {});
    }

    // Acknowledges the oldest held operation, with kDone whatever result says. The callback leaves
    // the queue before it runs, because it may start another operation that adds to held.
    void Finish() {
        if (held.empty()) return;
        auto done = std::move(held.front());
        held.pop_front();
        done(EResult::kDone);
    }

    SShown shown;
    std::vector<SCall> calls;
    bool bHold = false;
    EResult result = EResult::kDone;
    std::deque<Done> held;

private:
    // The path all the operations share. The call is recorded whatever its outcome, so calls also
    // lists those that fail. The value reaches shown on kDone alone, and before the callback or
    // the hold: a callback that reads Shown() sees the new value, and a held operation shows
    // before it is acknowledged.
    template <typename Apply>
    void Call(const char* name, double value, Done done, Apply apply) {
        calls.push_back({name, value});
        if (result == EResult::kDone) apply();
        if (bHold) {
            held.push_back(std::move(done));
            return;
        }
        done(result);
    }
};

using Calls = std::vector<CFakeControl::SCall>;

class ExecutorTest : public testing::Test {
protected:
    // Earlier replies are dropped first, so a line without a query gives "(none)" and not an old
    // answer. Queries joined by ';' come back as one text.
    std::string Ask(const std::string& line) {
        replies.clear();
        processor.Feed(line);
        return replies.empty() ? std::string("(none)") : replies.back();
    }

    // The order of these members matters: processor uses executor and writes to replies, and
    // executor works on control, so what is used is built first and destroyed last.
    CFakeControl control;
    CGeneratorExecutor executor{control};
    std::vector<std::string> replies;
    CScpiProcessor processor{
        executor, {}, {[this](std::string_view text) { replies.emplace_back(text); }, {}}};
};

// The 255 levels span about 4.81 V, some 0.0189 V a level, which puts 3.3 V at 175. The offset
// runs the other way: level 53 is -1 V, and level 1 reads as -0.01.
TEST_F(ExecutorTest, VoltsBecomeTheNearestLevelAndComeBackAsShown) {
    Ask("VOLT 3.3;VOLT:OFFS -1");
    EXPECT_EQ(control.calls, (Calls{{"amplitude", 175}, {"offset", 53}}));
    EXPECT_EQ(Ask("VOLT?;VOLT:OFFS?"), "3.3;-1\n");
    control.shown.nAmplitudeLevel = 255;  // the panel's slider at the top
    control.shown.nOffsetLevel = 1;
    EXPECT_EQ(Ask("VOLT?;VOLT:OFFS?"), "4.81;-0.01\n");
}

// Off is amplitude level 0. The 2 V set meanwhile go out as level 106 when the output returns.
// Repeating OFF or ON finds the state already reached, so the counts stay at 1 and 2.
TEST_F(ExecutorTest, OutputOffHoldsTheAmplitudeAtZeroAndOnRestoresIt) {
    Ask("OUTP OFF");
    EXPECT_EQ(control.calls, (Calls{{"amplitude", 0}}));
    EXPECT_EQ(Ask("OUTP?;VOLT?"), "0;0\n");
    // Set while off: remembered, nothing sent.
    Ask("VOLT 2;OUTP OFF");
    EXPECT_EQ(control.calls.size(), 1u);
    Ask("OUTP ON");
    EXPECT_EQ(control.calls.back(), (CFakeControl::SCall{"amplitude", 106}));
    EXPECT_EQ(Ask("OUTP?;VOLT?"), "1;2\n");
    Ask("OUTP ON");
    EXPECT_EQ(control.calls.size(), 2u);
}

// With kNoAnswer the level in shown stays at 100. The switch follows the outcome and not the
// request, so OUTP? still reads 1.
TEST_F(ExecutorTest, AnOutputSwitchTheGeneratorDidNotTakeChangesNothing) {
    control.result = IGeneratorControl::EResult::kNoAnswer;
    Ask("OUTP OFF");
    EXPECT_EQ(Ask("OUTP?;SYST:ERR?"), "1;-240,\"Hardware error;no acknowledgement\"\n");
}

TEST_F(ExecutorTest, TheLimitsFollowTheWave) {
    EXPECT_EQ(Ask("FREQ? MIN;FREQ? MAX;VOLT? MAX;VOLT:OFFS? MIN"), "0.2;150000;4.81;-4.81\n");
    Ask("FUNC SER");
    EXPECT_EQ(Ask("FREQ? MIN;FREQ? MAX"), "20;116000\n");
    // DEF is 9600 on this wave. The 10 after it lies below the minimum of 20 and is refused before
    // it reaches the control, so 9600 remains the last call.
    Ask("FREQ DEF;FREQ 10");
    EXPECT_EQ(control.calls.back(), (CFakeControl::SCall{"frequency", 9600}));
    EXPECT_EQ(Ask("SYST:ERR?").substr(0, 5), "-222,");
}

// Clients count slots from 1, the control from 0: slot 5 is saved as 4. No memory call goes with
// the save, so the selected slot stays where it was.
TEST_F(ExecutorTest, SlotsAreCaptionedOneToEightAndSavingStaysInTheSlot) {
    control.shown.nSlot = 2;
    Ask("*SAV 5;*RCL 1;MEM:SLOT 8");
    EXPECT_EQ(control.calls, (Calls{{"save", 4}, {"memory", 0}, {"memory", 7}}));
    EXPECT_EQ(Ask("MEM:SLOT?"), "8\n");
}

TEST_F(ExecutorTest, TheSweepStepsFromStartToStopAndAgainUntilSwitchedOff) {
    control.bHold = true;
    Ask("FREQ:STAR 100;STOP 200;:SWE:TIME 0.2;STAT ON");
    EXPECT_EQ(Ask("SWE:STAT?;FREQ:MODE?"), "1;SWE\n");
    std::vector<double> steps;
    double nowMs = 1000.0;
    // Ticks of 25 ms are finer than the 100 ms between steps, and 40 of them leave a full second
    // for six steps.
    for (int i = 0; i < 40 && steps.size() < 6; ++i, nowMs += 25.0) {
        executor.Tick(nowMs);
        if (!control.held.empty() && control.calls.back().strName == "frequency") {
            steps.push_back(control.calls.back().dValue);
            control.Finish();
        }
    }
    // Three points a pass, one a tenth of a second apart, pass after pass.
    EXPECT_EQ(steps, (std::vector<double>{100, 150, 200, 100, 150, 200}));
    Ask("SWE:STAT OFF");
    const std::size_t nCalls = control.calls.size();
    for (int i = 0; i < 10; ++i) executor.Tick(nowMs += 100.0);
    EXPECT_EQ(control.calls.size(), nCalls);
}

TEST_F(ExecutorTest, AStepWaitsForTheOneBeforeAndALogSweepIsGeometric) {
    control.bHold = true;
    Ask("FREQ:STAR 10;STOP 1000;:SWE:SPAC LOG;TIME 0.2;STAT ON");
    executor.Tick(0.0);
    executor.Tick(500.0);  // the first step is not acknowledged yet
    ASSERT_EQ(control.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(control.calls[0].dValue, 10.0);
    control.Finish();
    // Three points from 10 to 1000 lie a factor of 10 apart, so 100 is next. The overdue time
    // skips no point: the sweep goes on from the step sent last.
    executor.Tick(500.0);
    control.Finish();
    EXPECT_DOUBLE_EQ(control.calls[1].dValue, 100.0);
    Ask("*RST");
    EXPECT_EQ(Ask("SWE:STAT?;FREQ:STAR?;STOP?;SWE:TIME?;SPAC?"), "0;100;10000;1;LIN\n");
}

}  // namespace
