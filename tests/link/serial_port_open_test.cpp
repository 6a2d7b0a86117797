// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "port/port_names.h"
#include "pty/pseudo_terminal.h"

namespace {

const std::string kMissingDevice = "/dev/kolvane-no-such-port";

class SerialPortOpen : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
    }

    CSerialPort MakePort() {
        return CSerialPort([this](std::string_view text, std::string_view caption) {
            m_warnings.push_back(std::string(caption) + ": " + std::string(text));
        });
    }

    // Proves the link reads from the pty: a byte from the master comes out of Read.
    void ExpectReceives(CSerialPort& port) {
        ASSERT_TRUE(m_pty.Write(0x5A));
        ASSERT_TRUE(m_pty.WaitForSlaveInput(1));
        const std::span<const std::uint8_t> bytes = port.Read();
        ASSERT_EQ(bytes.size(), 1u);
        EXPECT_EQ(bytes[0], 0x5A);
    }

    CPseudoTerminal m_pty;
    std::vector<std::string> m_warnings;
};

TEST_F(SerialPortOpen, PtyOpensReadyWithoutWarnings) {
    CSerialPort port = MakePort();
    EXPECT_EQ(port.GetState(), IPort::kStateNoPort);  // before any Open
    port.Open(m_pty.SlavePath());
    EXPECT_EQ(port.GetState(), IPort::kStateReady);
    EXPECT_EQ(port.GetLastError(), "");
    // A pty has no modem lines: DTR and RTS failing is not a configuration failure.
    EXPECT_TRUE(m_warnings.empty());
    ExpectReceives(port);
}

TEST_F(SerialPortOpen, LineSettingsOnTheSlave) {
    CSerialPort port = MakePort();
    port.Open(m_pty.SlavePath());
    ASSERT_EQ(port.GetState(), IPort::kStateReady);
    termios tio{};
    ASSERT_EQ(::tcgetattr(m_pty.MasterFd(), &tio), 0);  // a pty master reports its slave's settings
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

// A port number outside the table names no device; opening that name closes the old port.
TEST_F(SerialPortOpen, NumbersOutsideTheTableCloseTheOldPortAndOpenNothing) {
    for (const int nPort : {0, -1, 21}) {
        SCOPED_TRACE(nPort);
        CSerialPort port = MakePort();
        port.Open(m_pty.SlavePath());
        ASSERT_EQ(port.GetState(), IPort::kStateReady);
        port.Open(PortDeviceName(nPort, m_pty.SlavePath()));
        EXPECT_EQ(port.GetState(), IPort::kStateNoPort);
        EXPECT_EQ(port.GetLastError(), "No port configured.");
        EXPECT_TRUE(port.Read().empty());
        // The old port is closed: somebody else may have it now.
        CSerialPort other = MakePort();
        other.Open(m_pty.SlavePath());
        EXPECT_EQ(other.GetState(), IPort::kStateReady);
    }
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(SerialPortOpen, ReopenOfTheSamePortClosesAndOpensAgain) {
    CSerialPort port = MakePort();
    port.Open(m_pty.SlavePath());
    port.Open(m_pty.SlavePath());
    EXPECT_EQ(port.GetState(), IPort::kStateReady);
    EXPECT_EQ(port.GetLastError(), "");
    ExpectReceives(port);
}

TEST_F(SerialPortOpen, MissingDeviceLeavesNoPort) {
    CSerialPort port = MakePort();
    port.Open(m_pty.SlavePath());
    CSerialPort missing = MakePort();
    missing.Open(kMissingDevice);
    EXPECT_EQ(missing.GetState(), IPort::kStateNoPort);
    EXPECT_EQ(missing.GetLastError(), "No such device: " + kMissingDevice);
    EXPECT_TRUE(missing.Read().empty());
    EXPECT_EQ(port.GetState(), IPort::kStateReady);
    EXPECT_TRUE(m_warnings.empty());
}

// Root passes TIOCEXCL, so the lock is what keeps a second open off the device.
TEST_F(SerialPortOpen, DeviceHeldByAnotherOpenIsRefused) {
    CSerialPort first = MakePort();
    first.Open(m_pty.SlavePath());
    ASSERT_EQ(first.GetState(), IPort::kStateReady);
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {  // a refusal must not free the lock
        SCOPED_TRACE(nAttempt);
        CSerialPort second = MakePort();
        second.Open(m_pty.SlavePath());
        EXPECT_EQ(second.GetState(), IPort::kStateNoPort);
        EXPECT_EQ(second.GetLastError(), m_pty.SlavePath() + " is held by another program.");
    }
    EXPECT_EQ(first.GetState(), IPort::kStateReady);
    ExpectReceives(first);
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(SerialPortOpen, DeviceHeldUnderAnotherNameIsRefused) {
    namespace fs = std::filesystem;
    const fs::path link =
        fs::temp_directory_path() / ("kolvane-link-test-" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_symlink(m_pty.SlavePath(), link, error);
    ASSERT_FALSE(error) << error.message();
    CSerialPort first = MakePort();
    first.Open(m_pty.SlavePath());
    CSerialPort second = MakePort();
    second.Open(link.string());
    EXPECT_EQ(second.GetState(), IPort::kStateNoPort);
    EXPECT_EQ(second.GetLastError(), link.string() + " is held by another program.");
    fs::remove(link, error);
}

}  // namespace

namespace {

// A file that opens but is no terminal is named as such, not by the failed ioctl's wording.
TEST(SerialPortOpenNoTerminal, FileThatIsNoTerminalIsNotASerialDevice) {
    const std::string regular = testing::TempDir() + "kolvane-not-a-tty";
    std::FILE* pFile = std::fopen(regular.c_str(), "w");
    ASSERT_NE(pFile, nullptr) << regular;
    std::fclose(pFile);
    for (const std::string& device : {std::string("/dev/null"), regular}) {
        CSerialPort port(nullptr);
        port.Open(device);
        EXPECT_EQ(port.GetState(), IPort::kStateNoPort);
        EXPECT_EQ(port.GetLastError(), "Cannot open " + device + ": it is not a serial device.");
    }
    std::remove(regular.c_str());
}

}  // namespace
