// SPDX-License-Identifier: MIT
#include "bench/latency/paint_watch.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "bench/support/mono_clock.h"

// Times a label's repaint by filtering its events while a nested event loop runs. RunUntilShown
// sets the awaited text and the loop, and the filter records the first matching paint and ends
// that loop. The label must outlive the watch.
CPaintWatch::CPaintWatch(QLabel& label) : m_label(label) {
    m_label.installEventFilter(this);
}

CPaintWatch::~CPaintWatch() {
    m_label.removeEventFilter(this);
}

std::int64_t CPaintWatch::RunUntilShown(const QString& text, int nGiveUpMs) {
    QEventLoop loop;
    m_strAwaited = text;
    m_nShownNs = 0;
    m_pLoop = &loop;
    QTimer::singleShot(nGiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
    m_pLoop = nullptr;
    return m_nShownNs;
}

bool CPaintWatch::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Outside a wait the loop pointer is null and paints are ignored.
    if (pWatched == &m_label && pEvent->type() == QEvent::Paint && m_pLoop != nullptr &&
        m_nShownNs == 0 && m_label.text() == m_strAwaited) {
        m_nShownNs = MonotonicNs();
        m_pLoop->quit();
    }
    return QObject::eventFilter(pWatched, pEvent);
}
