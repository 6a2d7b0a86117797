// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "pty/pseudo_terminal.h"

namespace {

constexpr int kBurst = 2000;
constexpr int kPatternModulus = 251;  // prime, so a shifted or repeated block shows
constexpr int kByteValues = 256;
constexpr int kQuietMs = 200;
constexpr int kSilenceMs = 50;

class SerialPortTransfer : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
        m_port.Open(1);
        ASSERT_EQ(m_port.GetState(), IPort::kStateReady);
    }

    std::vector<unsigned char> Received(int nCount) const {
        std::vector<unsigned char> bytes;
        for (int nPos = 0; nPos < nCount; ++nPos) {
            bytes.push_back(static_cast<unsigned char>(m_port.GetByte(nPos)));
        }
        return bytes;
    }

    CPseudoTerminal m_pty;
    CSerialPort m_port{[this](int) { return m_pty.SlavePath(); }, nullptr};
};

std::vector<unsigned char> pattern(int nFirst, int nCount) {
    std::vector<unsigned char> bytes;
    for (int n = nFirst; n < nFirst + nCount; ++n) {
        bytes.push_back(static_cast<unsigned char>(n % kPatternModulus));
    }
    return bytes;
}

TEST_F(SerialPortTransfer, IdleReadReturnsNothing) {
    EXPECT_EQ(m_port.Read(), 0);
    EXPECT_EQ(m_port.Read(), 0);
    EXPECT_EQ(m_port.GetState(), IPort::kStateReady);  // a time-out is no error
}

TEST_F(SerialPortTransfer, ReadTakesAtMost950InArrivalOrder) {
    ASSERT_TRUE(m_pty.WriteMaster(pattern(0, kBurst)));
    ASSERT_TRUE(m_pty.WaitForSlaveInput(kBurst));
    ASSERT_EQ(m_port.Read(), CSerialPort::kMaxRead);
    EXPECT_EQ(Received(CSerialPort::kMaxRead), pattern(0, CSerialPort::kMaxRead));
    // A read never fills the last 50 bytes of the buffer.
    for (int nPos = CSerialPort::kMaxRead; nPos < CSerialPort::kReceiveBufferSize; ++nPos) {
        EXPECT_EQ(m_port.GetByte(nPos), 0) << nPos;
    }
    ASSERT_EQ(m_port.Read(), CSerialPort::kMaxRead);
    EXPECT_EQ(Received(CSerialPort::kMaxRead),
              pattern(CSerialPort::kMaxRead, CSerialPort::kMaxRead));
    const int nRest = kBurst - 2 * CSerialPort::kMaxRead;
    ASSERT_EQ(m_port.Read(), nRest);
    EXPECT_EQ(Received(nRest), pattern(2 * CSerialPort::kMaxRead, nRest));
    EXPECT_EQ(m_port.Read(), 0);
}

TEST_F(SerialPortTransfer, GetByteOutsideTheBufferIsZero) {
    ASSERT_TRUE(m_pty.WriteMaster(std::vector<unsigned char>(kBurst, 0xA5)));
    ASSERT_TRUE(m_pty.WaitForSlaveInput(kBurst));
    ASSERT_EQ(m_port.Read(), CSerialPort::kMaxRead);
    EXPECT_EQ(m_port.GetByte(CSerialPort::kMaxRead - 1), '\xA5');
    EXPECT_EQ(m_port.GetByte(CSerialPort::kReceiveBufferSize - 1), 0);
    for (const int nPos : {CSerialPort::kReceiveBufferSize, CSerialPort::kReceiveBufferSize + 1,
                           INT_MAX, -1, INT_MIN}) {
        EXPECT_EQ(m_port.GetByte(nPos), 0) << nPos;
    }
}

TEST_F(SerialPortTransfer, EveryByteValueArrivesUnchangedAndInOrder) {
    std::vector<unsigned char> sent;
    for (int nValue = 0; nValue < kByteValues; ++nValue) {  // 0x80..0xFF, and CR, LF, XON, XOFF
        sent.push_back(static_cast<unsigned char>(nValue));
        m_port.WriteByte(static_cast<char>(nValue));
    }
    EXPECT_EQ(m_pty.ReadMaster(sent.size() + 1, kQuietMs), sent);
}

TEST_F(SerialPortTransfer, WithNoPortNothingIsSent) {
    m_port.Open(0);
    m_port.WriteByte('\x55');
    EXPECT_TRUE(m_pty.ReadMaster(1, kSilenceMs).empty());
    EXPECT_EQ(m_port.Read(), 0);
}

// A far end that takes nothing fills the output queue; that is a failed write, not a lost device.
TEST_F(SerialPortTransfer, FullOutputQueueIsNotALostDevice) {
    const int hFiller = ::open(m_pty.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (hFiller < 0) GTEST_SKIP() << "a second slave descriptor needs root (TIOCEXCL)";
    const std::vector<unsigned char> block(CSerialPort::kReceiveBufferSize, 0x00);
    while (::write(hFiller, block.data(), block.size()) > 0) {
    }
    ::close(hFiller);
    m_port.WriteByte('\x11');
    EXPECT_EQ(m_port.GetState(), IPort::kStateReady);
    while (!m_pty.ReadMaster(SIZE_MAX, kSilenceMs).empty()) {
    }
    m_port.WriteByte('\x66');
    EXPECT_EQ(m_pty.ReadMaster(2, kQuietMs), std::vector<unsigned char>{0x66});
}

}  // namespace
