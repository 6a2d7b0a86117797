// SPDX-License-Identifier: MIT
#include "generator/byte_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/traced_port.h"
#include "protocol/protocol.h"
#include "protocol/store_guard.h"
#include "tests/support/fake_port.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the readable trace of bytes going to and from the generator's port. Bytes pass through
// m_traced, which forwards them to the fake port and reports them to m_trace; its finished lines
// land in m_lines, where TakeLine takes the oldest first. Time comes from m_dNowMs, which the
// tests move by hand. The trace's callbacks use m_dNowMs and m_lines, and m_traced is built from
// m_port and m_trace, so the order of the members matters.
class ByteTraceTest : public ::testing::Test {
protected:
    void Write(const Bytes& bytes) {
        for (const std::uint8_t& b : bytes) m_traced.Write(std::span(&b, 1));
    }
    std::string TakeLine() {
        if (m_lines.empty()) return "(none)";
        std::string line = m_lines.front();
        m_lines.erase(m_lines.begin());
        return line;
    }

    double m_dNowMs = 1000.0;
    std::vector<std::string> m_lines;
    CByteTrace m_trace{[this](std::string_view line) { m_lines.emplace_back(line); },
                       [this] { return m_dNowMs; }};
    CFakePort m_port;
    CTracedPort m_traced{m_port, m_trace};
};

TEST_F(ByteTraceTest, EachCommandIsOneLineOnceComplete) {
    Bytes save{0x62};
    save.insert(save.end(), kStoreGuard.begin(), kStoreGuard.end());
    struct Case {
        Bytes bytes;
        const char* line;
    };
    // The cases share one trace, and their order counts: after waves 1 and 3 the bytes behind S
    // are a signed 24-bit word (FF EC 57 is -5033), after wave 6 a character and a bit period (41
    // is 65, 00 68 is 104).
    const Case cases[] = {
        {{0x3F}, "> ? status query"},
        {{0x31}, "> 1 wave select Sinus"},
        {{0x53, 0x00, 0x1D, 0x7D}, "> S 00 1D 7D frequency word 7549"},
        {{0x33}, "> 3 wave select Saw or Saw inv."},
        {{0x53, 0xFF, 0xEC, 0x57}, "> S FF EC 57 frequency word -5033"},
        {{0x36}, "> 6 wave select Serial"},
        {{0x53, 0x41, 0x00, 0x68}, "> S 41 00 68 frequency serial char 65, bit period 104 us"},
        {{0x46, 0x03}, "> F 03 filter 600 Hz"},
        {{0x56, 0xAF}, "> V AF amplitude level 175 (3.30)"},
        {{0x4F, 0x35}, "> O 35 offset level 53 (-1.00)"},
        {{0x77}, "> w memory select 8"},
        {save, "> b 5A A5 3C C3 memory save 3"},
    };
    for (const Case& c : cases) {
        // For a one-byte command this sends nothing, so the check below holds trivially there.
        Write(Bytes(c.bytes.begin(), c.bytes.end() - 1));
        EXPECT_TRUE(m_lines.empty()) << c.line;
        m_dNowMs += 1.5;
        Write({c.bytes.back()});
        const std::string line = TakeLine();
        EXPECT_NE(line.find(c.line), std::string::npos) << line;
    }
    EXPECT_EQ(m_port.TakeWritten().size(), 23u + save.size()) << "every byte still goes out";
}

TEST_F(ByteTraceTest, ReadsShowTheirBytesWithTheTimeSinceTheStart) {
    m_dNowMs += 12.3456;
    m_port.Queue({0xD3});
    // The record is split inside its frequency word: 00 16 here and F0 in the next read make
    // 0x0016F0, 5872. The decoded line therefore needs bytes kept from the read before.
    m_port.Queue({0xD2, 0x04, 0x00, 0x16});
    m_port.Queue({0xF0, 0x00, 0xAF, 0x02, 0x03, 0x0A, 0xD3});
    m_port.Queue({0x35, 0x33});
    m_port.Queue({});
    for (int i = 0; i < 5; ++i) m_traced.ReadWithin(1000);
    EXPECT_EQ(TakeLine(), "12.346 < D3 acknowledgement");
    EXPECT_EQ(TakeLine(), "12.346 < D2 04 00 16 (status record so far)");
    EXPECT_EQ(TakeLine(),
              "12.346 < F0 00 AF 02 03 0A D3 status record: Square, word 5872 (999.996 Hz), "
              "amplitude level 175, offset level 0, filter 8 kHz, memory 4");
    EXPECT_EQ(TakeLine(), "12.346 < 35 33 slot report 6; slot report 4");
    EXPECT_EQ(TakeLine(), "(none)") << "an empty read is no line";
}

TEST_F(ByteTraceTest, SpoiltRecordAndDroppedInputAreNamed) {
    // As long as the good record above, but with 0B in the tenth place where that one has 0A.
    m_port.Queue({0xD2, 1, 2, 3, 4, 5, 6, 7, 8, 0x0B, 0xD3});
    m_traced.Read();
    EXPECT_NE(TakeLine().find("spoilt status record"), std::string::npos);
    m_port.Queue({0x41});
    m_traced.DropPending();
    EXPECT_NE(TakeLine().find("< 41 dropped: stray byte"), std::string::npos);
}

}  // namespace
