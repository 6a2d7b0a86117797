// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "pty/pseudo_terminal.h"

namespace {

constexpr int kSettleMs = 1000;
constexpr int kQuietMs = 200;

// Inside a running event loop Qt reads the port by itself between two Read calls.
class SerialPortEventLoop : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
        m_port.Open(m_pty.SlavePath());
        ASSERT_EQ(m_port.GetState(), IPort::kStateReady);
    }

    // Runs the loop until Qt has taken everything out of the slave's input queue.
    bool LetQtFetch() {
        QElapsedTimer clock;
        clock.start();
        while (m_pty.SlaveInputCount() > 0) {
            if (clock.elapsed() > kSettleMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return true;
    }

    std::string Received() {
        const std::span<const std::uint8_t> bytes = m_port.Read();
        return {bytes.begin(), bytes.end()};
    }

    int m_nArgc = 1;
    char m_name[32] = "kolvane_link_tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_nArgc, m_argv};
    CPseudoTerminal m_pty;
    CSerialPort m_port{nullptr};
};

std::vector<unsigned char> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST_F(SerialPortEventLoop, ReadJoinsQtsBufferAndTheSystemsInOrder) {
    ASSERT_TRUE(m_pty.WriteMaster(bytesOf("abc")));
    ASSERT_TRUE(m_pty.WaitForSlaveInput(3));
    ASSERT_TRUE(LetQtFetch());
    ASSERT_TRUE(m_pty.WriteMaster(bytesOf("def")));  // still in the system when Read comes
    ASSERT_TRUE(m_pty.WaitForSlaveInput(3));
    EXPECT_EQ(Received(), "abcdef");
    EXPECT_TRUE(m_port.Read().empty());
}

TEST_F(SerialPortEventLoop, BytesWrittenInAHandlerAreOutBeforeItReturns) {
    std::vector<unsigned char> seenByHandler;
    QTimer::singleShot(0, [this, &seenByHandler] {
        for (const std::uint8_t byte : {0x07, 0x00, 0xC3}) m_port.Write(std::span(&byte, 1));
        seenByHandler = m_pty.ReadMaster(4, kQuietMs);  // the loop has not run since
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_EQ(seenByHandler, (std::vector<unsigned char>{0x07, 0x00, 0xC3}));
}

}  // namespace
