// SPDX-License-Identifier: MIT
#include "bench/latency/latency_run.h"

#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <array>

#include "bench/latency/operations.h"
#include "bench/latency/paint_watch.h"
#include "bench/support/mono_clock.h"
#include "generator/generator_dlg.h"
#include "link/serial_port.h"
#include "port/port_names.h"
#include "qt/qt_window.h"
#include "res/resource.h"

namespace {

// Plays the generator's end of the link to a real panel and times both directions of the exchange.
// An action is timed from its start to the last byte read from the terminal, an acknowledgement
// from its writing to the repaint of the indicator. Start must succeed before anything is timed,
// as it creates the window, the dialog and the paint watch that the timing methods use. Panel and
// measurement share one thread, so the panel's timers and paints run only while an event loop
// does.
constexpr std::uint8_t kAck = 0xD3;
constexpr int kQuietMs = 5;  // no byte for this long: the command is complete
constexpr int kExposeWaitMs = 5000;
constexpr int kShowGiveUpMs = 2000;
// Ten ticks of wait, the tick that ends it and room for a late timer.
constexpr int kRunOutGiveUpMs = 3000;
constexpr std::size_t kChunkSize = 256;
// The label's text is compared whole, so the trailing spaces count.
const QString kOn = QStringLiteral("ON  ");
const QString kOff = QStringLiteral("OFF ");

}  // namespace

CLatencyRun::CLatencyRun(unsigned nSeed) : m_random(nSeed) {}

// Users go before what they use: the watch removes its filter from a label of the window, and the
// window and the dialog hold references to the dialog and the port.
CLatencyRun::~CLatencyRun() {
    m_pWatch.reset();
    if (m_pDlg && m_pWindow) m_pDlg->DestroyWindow();
    m_pWindow.reset();
    m_pDlg.reset();
}

bool CLatencyRun::Start(std::string& error) {
    if (!m_peer.Open(error)) return false;
    // The panel opens its stored port, 1, which the settings lead to the pseudo-terminal.
    m_store.m_strings[{std::string(kPortsSection), PortsEntry(kFirstPortNumber)}] =
        m_peer.SlavePath();
    m_pPort = std::make_unique<CSerialPort>([](std::string_view, std::string_view) {});
    m_pDlg = std::make_unique<CGeneratorDlg>(*m_pPort, m_store);
    m_pWindow = std::make_unique<CQtWindow>(*m_pDlg);
    m_pWindow->Start();
    m_pWindow->show();
    if (!QTest::qWaitForWindowExposed(m_pWindow.get(), kExposeWaitMs)) {
        error = "the window was not shown";
        return false;
    }
    auto* pIndicator = qobject_cast<QLabel*>(m_pWindow->Control(res::IDC_GENERATOR_STATUS));
    if (!pIndicator) {
        error = "the window has no generator indicator";
        return false;
    }
    m_pWatch = std::make_unique<CPaintWatch>(*pIndicator);
    if (!m_pDlg->Session().State().bReady) {
        error = "the link to " + m_peer.SlavePath() + " is not ready";
        return false;
    }
    return true;
}

double CLatencyRun::TimeOperation(const SOperation& op, int nUse, bool bClick, int& nBytes) {
    op.prepare(*m_pWindow, nUse);
    // Draining follows the preparation and precedes the clock, so that earlier bytes are not
    // counted as this command's.
    m_peer.Drain();
    const std::int64_t nStartNs = MonotonicNs();
    if (bClick) {
        ClickOperation(op, *m_pWindow);
    } else {
        CallOperation(op, *m_pDlg);
    }
    std::int64_t nLastNs = 0;
    nBytes = CollectCommand(nLastNs);
    return nBytes > 0 ? NsToMs(nLastNs - nStartNs) : -1.0;
}

// Everything that is readable now, and what follows without a pause.
int CLatencyRun::CollectCommand(std::int64_t& nLastNs) const {
    std::array<std::uint8_t, kChunkSize> chunk{};
    int nTotal = 0;
    for (;;) {
        // The time is taken after each successful read, so the quiet wait that ends the command is
        // not part of the result. With 4 bytes and then 2 more within 5 ms, the total is 6 and the
        // time that of the second read.
        const int nGot = m_peer.Read(chunk);
        if (nGot > 0) {
            nTotal += nGot;
            nLastNs = MonotonicNs();
            continue;
        }
        if (nGot < 0 || !m_peer.WaitReadable(kQuietMs)) return nTotal;
    }
}

double CLatencyRun::TimeAck() {
    // Spreads the acknowledgements over the whole poll period; a fixed delay would always meet the
    // tick at the same phase.
    std::uniform_int_distribution<int> phase(0, static_cast<int>(CGeneratorDlg::kPollPeriodMs) - 1);
    RunFor(phase(m_random));
    const std::int64_t nSentNs = MonotonicNs();
    if (!m_peer.Write(kAck)) return -1.0;
    // No event loop runs between the write and this call, so the repaint cannot slip by before the
    // watch waits for it.
    const std::int64_t nShownNs = m_pWatch->RunUntilShown(kOn, kShowGiveUpMs);
    return nShownNs > 0 ? NsToMs(nShownNs - nSentNs) : -1.0;
}

bool CLatencyRun::WaitGeneratorOff() {
    return m_pWatch->RunUntilShown(kOff, kRunOutGiveUpMs) > 0;
}

void CLatencyRun::RunFor(int nMs) {
    QEventLoop loop;
    QTimer::singleShot(nMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
