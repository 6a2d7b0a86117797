// SPDX-License-Identifier: MIT
// Setups taken from and applied to a generator session on a fake port: the bytes in the order
// that never raises the output past the old or the new setting.
#include "ui/session_setup_target.h"

#include <gtest/gtest.h>

#include <vector>

#include "port/port_names.h"
#include "tests/support/fake_port.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using setups::SSetup;

// Sinus, word 7549 (999.901 Hz), offset 0, amplitude 175, filter 8 kHz, memory 3.
const Bytes kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0xAF, 0x02, 0x03, 0x0A, 0xD3};

class SessionSetupTargetTest : public ::testing::Test {
protected:
    SessionSetupTargetTest()
        : m_session(m_port, [](int nPort) { return PortDeviceName(nPort, ""); }) {}
    void Answer() {
        m_session.OpenPort(1);
        m_session.Tick();  // "?"
        m_port.Queue(kRecord);
        m_session.Tick();
        m_port.TakeWritten();
    }
    // The first byte of each command written, as a letter or digit.
    std::string Commands() {
        const Bytes written = m_port.TakeWritten();
        std::string commands;
        for (std::size_t i = 0; i < written.size();) {
            const std::uint8_t b = written[i];
            commands += static_cast<char>(b);
            i += b == 'S' ? 4 : (b == 'V' || b == 'O' || b == 'F') ? 2 : 1;
        }
        return commands;
    }

    CFakePort m_port;
    CGeneratorSession m_session;
    CSessionSetupTarget m_target{m_session};
};

TEST_F(SessionSetupTargetTest, CurrentOnceTheGeneratorHasTold) {
    SSetup setup;
    EXPECT_FALSE(m_target.Current(setup));
    Answer();
    ASSERT_TRUE(m_target.Current(setup));
    EXPECT_EQ(setup.nWave, 0);
    EXPECT_NEAR(setup.dFrequency, 999.9009298086166, 1e-9);
    EXPECT_EQ(setup.nAmplitudeLevel, 175U);
    EXPECT_EQ(setup.nOffsetLevel, 0U);
    EXPECT_EQ(setup.nFilter, 2);
}

TEST_F(SessionSetupTargetTest, AppliedInTheSafeOrder) {
    Answer();
    struct SCase {
        SSetup to;
        const char* pCommands;  // V amplitude, 1..7 wave, S frequency, F filter, O offset
    };
    const SCase kCases[] = {
        {{4, 1000.0, 100, 53, 2}, "V4SSO"},  // down first
        {{4, 1000.0, 255, 0, 3}, "FOV"},     // up last
        {{4, 1000.0, 255, 0, 3}, ""},        // nothing to change
        {{6, 9600.0, 255, 0, 3}, "6SS"},
    };
    for (const SCase& c : kCases) {
        EXPECT_EQ(m_target.Apply(c.to), "");
        EXPECT_EQ(Commands(), c.pCommands);
        SSetup now;
        ASSERT_TRUE(m_target.Current(now));
        EXPECT_EQ(now, c.to);
    }
}

TEST_F(SessionSetupTargetTest, NothingSentWithoutALink) {
    EXPECT_EQ(m_target.Apply({4, 1000.0, 100, 53, 2}), "Disconnected!");
    EXPECT_TRUE(m_port.TakeWritten().empty());
}

}  // namespace
