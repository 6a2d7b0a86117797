// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "pty/pseudo_terminal.h"

namespace {

// Moves raw bytes both ways between a CSerialPort on the slave side of a pseudo-terminal and the
// test on its master side. SetUp opens the pty first, because the port is opened on its slave
// path. Bytes written to the master come out of Read, and bytes given to Write are collected from
// the master. Each test gets a fresh pair, so nothing left queued by one reaches the next.
constexpr int kBurst = 2000;
constexpr int kPatternModulus = 251;  // prime, so a shifted or repeated block shows
constexpr int kByteValues = 256;
constexpr int kQuietMs = 200;
constexpr int kSilenceMs = 50;

// std::span has no operator==, so the bytes are copied into a vector that EXPECT_EQ can compare.
std::vector<unsigned char> ToVector(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

class SerialPortTransfer : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
        m_port.Open(m_pty.SlavePath());
        ASSERT_EQ(m_port.GetState(), IPort::kStateReady);
    }

    std::vector<unsigned char> Received() { return ToVector(m_port.Read()); }

    CPseudoTerminal m_pty;
    // Declared after m_pty, so it is destroyed first, while the pty still exists.
    CSerialPort m_port{nullptr};
};

void Send(IPort& port, std::uint8_t byte) {
    port.Write(std::span(&byte, 1));
}

// Values follow the absolute position, so a later block can be checked alone: pattern(950, 950)
// starts with 950 % 251 = 197.
std::vector<unsigned char> pattern(int nFirst, int nCount) {
    std::vector<unsigned char> bytes;
    for (int n = nFirst; n < nFirst + nCount; ++n) {
        bytes.push_back(static_cast<unsigned char>(n % kPatternModulus));
    }
    return bytes;
}

TEST_F(SerialPortTransfer, IdleReadReturnsNothing) {
    EXPECT_TRUE(m_port.Read().empty());
    EXPECT_TRUE(m_port.Read().empty());
    EXPECT_EQ(m_port.GetState(), IPort::kStateReady);  // a time-out is no error
}

TEST_F(SerialPortTransfer, ReadTakesAtMost950InArrivalOrder) {
    ASSERT_TRUE(m_pty.WriteMaster(pattern(0, kBurst)));
    // Without the whole burst queued, the first read could come up short and shift the blocks
    // after it.
    ASSERT_TRUE(m_pty.WaitForSlaveInput(kBurst));
    constexpr int kMaxRead = static_cast<int>(IPort::kMaxRead);
    EXPECT_EQ(Received(), pattern(0, kMaxRead));
    EXPECT_EQ(Received(), pattern(kMaxRead, kMaxRead));
    const int nRest = kBurst - 2 * kMaxRead;
    EXPECT_EQ(Received(), pattern(2 * kMaxRead, nRest));
    EXPECT_TRUE(m_port.Read().empty());
}

TEST_F(SerialPortTransfer, EveryByteValueArrivesUnchangedAndInOrder) {
    std::vector<unsigned char> sent;
    for (int nValue = 0; nValue < kByteValues; ++nValue) {  // 0x80..0xFF, and CR, LF, XON, XOFF
        sent.push_back(static_cast<unsigned char>(nValue));
        Send(m_port, static_cast<std::uint8_t>(nValue));
    }
    // One byte more than was sent is asked for, so an added byte, such as a CR put before LF,
    // fails the comparison.
    EXPECT_EQ(m_pty.ReadMaster(sent.size() + 1, kQuietMs), sent);
}

TEST_F(SerialPortTransfer, WithNoPortNothingIsSent) {
    m_port.Open("");
    Send(m_port, 0x55);
    EXPECT_TRUE(m_pty.ReadMaster(1, kSilenceMs).empty());
    EXPECT_TRUE(m_port.Read().empty());
}

// A far end that takes nothing fills the output queue; that is a failed write, not a lost device.
TEST_F(SerialPortTransfer, FullOutputQueueIsNotALostDevice) {
    const int hFiller = ::open(m_pty.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (hFiller < 0) GTEST_SKIP() << "a second slave descriptor needs root (TIOCEXCL)";
    const std::vector<unsigned char> block(IPort::kMaxRead, 0x00);
    // O_NONBLOCK makes write fail once the queue is full instead of blocking, which ends the loop.
    while (::write(hFiller, block.data(), block.size()) > 0) {
    }
    ::close(hFiller);
    Send(m_port, 0x11);
    EXPECT_EQ(m_port.GetState(), IPort::kStateReady);
    // The filler has to be drained until the line stays silent, or it would precede 0x66 in the
    // last read.
    while (!m_pty.ReadMaster(SIZE_MAX, kSilenceMs).empty()) {
    }
    Send(m_port, 0x66);
    EXPECT_EQ(m_pty.ReadMaster(2, kQuietMs), std::vector<unsigned char>{0x66});
}

}  // namespace
