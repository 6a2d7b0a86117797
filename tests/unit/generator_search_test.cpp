// SPDX-License-Identifier: MIT
// The search for the generator on fake ports and a clock of the test's.
#include "devices/generator_search.h"

#include <gtest/gtest.h>

#include "tests/support/fake_port.h"
#include "tests/support/fake_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives the search for the generator step by step on fake ports, with time standing still unless
// a test moves it. Make builds a search over a list of candidates, Step advances it until it
// returns false, and Found and ProgressText then tell how it ended. Ports must be given their
// bytes before the search runs, since the first queued read stands for what was pending at opening
// and later ones for replies. The fixture owns ports, clock and panel flag, which the search
// reaches through it.
const Bytes kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0x00, 0x00, 0x0A, 0xD3};

class GeneratorSearchTest : public ::testing::Test {
protected:
    // Steps it to its end, 10 ms of the clock a step; returns the time it took.
    long long Run(CGeneratorSearch& search) {
        const long long nStart = m_nNow;
        // The bound of 1000 steps, ten seconds of the fake clock, makes a search that never ends
        // fail its checks instead of hanging the run. The clock moves only after a step that asks
        // for more, so the last step adds no time.
        for (int i = 0; i < 1000 && search.Step(); ++i) m_nNow += 10;
        return m_nNow - nStart;
    }
    // Both callbacks read the fixture's members at the time of the call, so a test can move the
    // clock or let the panel answer between two steps. They capture the fixture itself, so a
    // search must not outlive it.
    CGeneratorSearch Make(std::vector<SSearchCandidate> candidates) {
        return CGeneratorSearch(
            std::move(candidates), m_ports, [this] { return m_bPanelAnswers; },
            [this] { return m_nNow; });
    }
    // Gives a reference, so bytes queued here are those the search reads, and TakeWritten shows
    // what it sent.
    CFakePort& Port(const std::string& device) { return m_ports.m_ports[device]; }

    CFakeProbePorts m_ports;
    long long m_nNow = 1000;
    bool m_bPanelAnswers = false;
};

TEST_F(GeneratorSearchTest, SkipsTheHeldAsksTheSilentOnceAndStopsAtTheAnswer) {
    Port("/dev/pts/1");                 // silent
    Port("/dev/pts/2").Queue({0x55});   // held: never opened, never read
    Port("/dev/pts/3").Queue({});       // what is pending when it opens: nothing
    Port("/dev/pts/3").Queue(kRecord);  // the answer to "?"
    Port("/dev/pts/4");                 // after the answer: never asked
    CGeneratorSearch search = Make({{"/dev/pts/1", 1, false, false},
                                    {"/dev/pts/2", 2, true, false},
                                    {"/dev/pts/3", 3, false, false},
                                    {"/dev/pts/4", 0, false, false}});
    EXPECT_EQ(search.PlanText(),
              "Will open: /dev/pts/1, /dev/pts/3, /dev/pts/4. Held by another program, not "
              "opened: /dev/pts/2.");

    const long long nTook = Run(search);
    ASSERT_NE(search.Found(), nullptr);
    EXPECT_EQ(search.Found()->strDevice, "/dev/pts/3");
    EXPECT_EQ(search.Found()->nPort, 3);
    // Order counts here as well: candidates are opened in the order of the list, and the held one
    // leaves no trace.
    EXPECT_EQ(m_ports.m_opened, (std::vector<std::string>{"/dev/pts/1", "/dev/pts/3"}));
    // A single byte: the silent port gets one query and no repeat while its wait runs out.
    EXPECT_EQ(Port("/dev/pts/1").TakeWritten(), Bytes{0x3F});
    EXPECT_EQ(Port("/dev/pts/2").TakeWritten(), Bytes{});
    EXPECT_EQ(Port("/dev/pts/3").TakeWritten(), Bytes{0x3F});
    EXPECT_EQ(search.ProgressText(), "The generator answers on /dev/pts/3.");
    // The silent one had its 300 ms; the answer came on the first look.
    EXPECT_LE(nTook, CGeneratorSearch::kAnswerWaitMs + 50);
}

// An answer is a whole, valid record that arrives after the query. A record already pending at
// opening may stem from an earlier exchange and does not count, while a reply may come in pieces
// or behind a stray byte.
TEST_F(GeneratorSearchTest, WhatIsNoAnswer) {
    struct SCase {
        const char* pName;
        std::vector<Bytes> reads;  // the first is what is pending when the port opens
        bool bAnswers;
    };
    Bytes corrupt = kRecord;
    // One byte changed, with length and both end bytes intact, so the record has to be refused on
    // its content.
    corrupt[9] = 0x0B;
    Bytes split1(kRecord.begin(), kRecord.begin() + 4), split2(kRecord.begin() + 4, kRecord.end());
    const SCase cases[] = {
        {"a record pending from before, none after", {kRecord}, false},
        {"unrelated bytes, then nothing", {{0x41, 0x42, 0x43}}, false},
        {"a corrupt record", {{}, corrupt}, false},
        {"a record in two reads", {{}, split1, split2}, true},
        {"a stray byte ahead of the record", {{}, {0x41}, kRecord}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        // Reads left over from the previous case would otherwise be taken by the next search.
        m_ports.m_ports.clear();
        for (const Bytes& read : c.reads) Port("/dev/pts/1").Queue(read);
        CGeneratorSearch search = Make({{"/dev/pts/1", 1, false, false}});
        Run(search);
        EXPECT_EQ(search.Found() != nullptr, c.bAnswers);
        if (!c.bAnswers) {
            EXPECT_EQ(search.ProgressText(), "No generator answered.");
        }
    }
}

// What it shows while it runs names only the devices it asks, each once, counted among those.
TEST_F(GeneratorSearchTest, ProgressNamesEachAskedDeviceOnceAndNoHeldOne) {
    for (const char* device : {"/dev/pts/1", "/dev/pts/2", "/dev/pts/3", "/dev/pts/4"}) {
        Port(device);
    }
    CGeneratorSearch search = Make({{"/dev/pts/2", 2, true, false},
                                    {"/dev/pts/1", 1, false, false},
                                    {"/dev/pts/4", 4, true, false},
                                    {"/dev/pts/3", 3, false, false},
                                    {"/dev/pts/5", 5, true, false}});
    // Starts with the text shown before the first step, which already names the first device to be
    // asked.
    std::vector<std::string> shown{search.ProgressText()};
    for (int i = 0; i < 1000 && search.Step(); ++i) {
        m_nNow += 10;
        if (search.ProgressText() != shown.back()) shown.push_back(search.ProgressText());
    }
    // The step that returns false skips the loop body, so the closing text has to be picked up
    // here.
    if (search.ProgressText() != shown.back()) shown.push_back(search.ProgressText());
    EXPECT_EQ(shown, (std::vector<std::string>{"Asking /dev/pts/1 (1 of 2)...",
                                               "Asking /dev/pts/3 (2 of 2)...",
                                               "No generator answered."}));
}

TEST_F(GeneratorSearchTest, ThePanelsPortIsAskedThroughThePanel) {
    CGeneratorSearch search = Make({{"/dev/pts/1", 1, false, true}});
    search.Step();
    m_nNow += 100;
    // 100 ms in, still inside the wait for an answer, so the search goes on.
    EXPECT_TRUE(search.Step());
    m_bPanelAnswers = true;  // its own cycle got a record meanwhile
    EXPECT_FALSE(search.Step());
    ASSERT_NE(search.Found(), nullptr);
    // The answer came through the panel's callback alone; the search opened no port of its own.
    EXPECT_TRUE(m_ports.m_opened.empty());
}

TEST_F(GeneratorSearchTest, CancelEndsItAndClosesWhatItOpened) {
    Port("/dev/pts/1");
    Port("/dev/pts/2");
    CGeneratorSearch search =
        Make({{"/dev/pts/1", 1, false, false}, {"/dev/pts/2", 2, false, false}});
    search.Step();
    EXPECT_EQ(search.ProgressText(), "Asking /dev/pts/1 (1 of 2)...");
    search.Cancel();
    // After Cancel a further step does nothing but report the end; the second device is never
    // opened.
    EXPECT_FALSE(search.Step());
    EXPECT_EQ(search.Found(), nullptr);
    EXPECT_EQ(search.ProgressText(), "Search cancelled.");
    EXPECT_EQ(m_ports.m_opened, std::vector<std::string>{"/dev/pts/1"});
}

}  // namespace
