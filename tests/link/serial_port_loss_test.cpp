// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <optional>
#include <ostream>
#include <string>

#include "link/serial_port.h"
#include "pty/pseudo_terminal.h"

namespace {

void Send(IPort& port, std::uint8_t byte) {
    port.Write(std::span(&byte, 1));
}

// The panel polls every 100 ms; a port that spins after losing its device shows up as CPU time
// far beyond what a few idle calls cost. Generous bounds: behaviour, not speed.
constexpr int kPollPeriodMs = 100;
constexpr int kLoopRunMs = 350;
constexpr int kPlainReads = 50;
constexpr long kPlainCpuBoundUs = 100'000;
constexpr long kLoopCpuBoundUs = 50'000;
constexpr long kMicrosPerSecond = 1'000'000;

long cpuMicros() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& tv) { return tv.tv_sec * kMicrosPerSecond + tv.tv_usec; };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

enum class ELoss { kMasterClosed, kHangUp };
enum class EFirstCall { kRead, kWrite, kEventLoop };

struct SCase {
    ELoss loss;
    EFirstCall firstCall;
};

std::string caseName(const SCase& param) {
    const std::string loss = param.loss == ELoss::kMasterClosed ? "MasterClosed" : "HangUp";
    switch (param.firstCall) {
        case EFirstCall::kRead:
            return loss + "ThenRead";
        case EFirstCall::kWrite:
            return loss + "ThenWrite";
        case EFirstCall::kEventLoop:
            return loss + "InEventLoop";
    }
    return loss;
}

void PrintTo(const SCase& param, std::ostream* pOut) {
    *pOut << caseName(param);
}

class SerialPortLoss : public testing::TestWithParam<SCase> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
        // Qt watches the port only when the port is opened inside a running application.
        if (GetParam().firstCall == EFirstCall::kEventLoop) m_app.emplace(m_nArgc, m_argv);
        m_port.Open(m_pty.SlavePath());
        ASSERT_EQ(m_port.GetState(), IPort::kStateReady);
    }

    // Closing the master is the far end of a pty going away; a hang-up is what an unplugged
    // adapter leaves: reads give end of file and the descriptor stays readable.
    bool Lose(ELoss loss) {
        if (loss == ELoss::kMasterClosed) {
            m_pty.CloseMaster();
            return true;
        }
        return ::ioctl(m_pty.SlaveFd(), TIOCVHANGUP) == 0;
    }

    // The panel's way: a timer reads the port inside the running event loop.
    void RunPollLoop() {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { m_port.Read(); });
        poll.start(kPollPeriodMs);
        QEventLoop loop;
        QTimer::singleShot(kLoopRunMs, &loop, &QEventLoop::quit);
        loop.exec();
    }

    int m_nArgc = 1;
    char m_name[32] = "kolvane_link_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::optional<QCoreApplication> m_app;
    CPseudoTerminal m_pty;
    CSerialPort m_port{nullptr};
};

TEST_P(SerialPortLoss, PortClosesAndNothingSpins) {
    if (!Lose(GetParam().loss)) GTEST_SKIP() << "hanging up a tty needs CAP_SYS_ADMIN";
    const long nCpuBefore = cpuMicros();
    switch (GetParam().firstCall) {
        case EFirstCall::kRead:
            EXPECT_TRUE(m_port.Read().empty());
            break;
        case EFirstCall::kWrite:
            Send(m_port, 0x42);
            break;
        case EFirstCall::kEventLoop:
            RunPollLoop();
            EXPECT_LT(cpuMicros() - nCpuBefore, kLoopCpuBoundUs);
            break;
    }
    EXPECT_EQ(m_port.GetState(), IPort::kStateNoPort);
    EXPECT_EQ(m_port.GetLastError(), "Device lost: " + m_pty.SlavePath());
    for (int n = 0; n < kPlainReads; ++n) {
        EXPECT_TRUE(m_port.Read().empty());
        Send(m_port, 0x42);
    }
    EXPECT_LT(cpuMicros() - nCpuBefore, kPlainCpuBoundUs);
    EXPECT_EQ(m_port.GetState(), IPort::kStateNoPort);
}

INSTANTIATE_TEST_SUITE_P(, SerialPortLoss,
                         testing::Values(SCase{ELoss::kMasterClosed, EFirstCall::kRead},
                                         SCase{ELoss::kMasterClosed, EFirstCall::kWrite},
                                         SCase{ELoss::kMasterClosed, EFirstCall::kEventLoop},
                                         SCase{ELoss::kHangUp, EFirstCall::kRead},
                                         SCase{ELoss::kHangUp, EFirstCall::kWrite},
                                         SCase{ELoss::kHangUp, EFirstCall::kEventLoop}),
                         [](const testing::TestParamInfo<SCase>& info) {
                             return caseName(info.param);
                         });

}  // namespace
