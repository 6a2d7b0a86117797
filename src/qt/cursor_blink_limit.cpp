// SPDX-License-Identifier: MIT
#include "qt/cursor_blink_limit.h"

#include <QApplication>
#include <QEvent>

namespace {

// Watches the application's events and sets the program-wide cursor flash time to 0 once the timer
// runs out without input. Input puts the saved period back and restarts the timer, so the
// countdown runs from the latest input.
bool isInput(QEvent::Type eType) {
    switch (eType) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

}  // namespace

CCursorBlinkLimit::CCursorBlinkLimit(int nBlinkMs, QObject* pParent)
    : QObject(pParent), m_nFlashMs(QApplication::cursorFlashTime()) {
    // Without a filter or a running timer m_bStopped stays false, so the destructor changes
    // nothing either.
    if (m_nFlashMs <= 0) return;
    m_timer.setSingleShot(true);
    m_timer.setInterval(nBlinkMs);
    connect(&m_timer, &QTimer::timeout, this, &CCursorBlinkLimit::StopBlinking);
    qApp->installEventFilter(this);
    m_timer.start();
}

CCursorBlinkLimit::~CCursorBlinkLimit() {
    if (m_bStopped) QApplication::setCursorFlashTime(m_nFlashMs);
}

bool CCursorBlinkLimit::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (isInput(pEvent->type())) {
        if (m_bStopped) {
            m_bStopped = false;
            QApplication::setCursorFlashTime(m_nFlashMs);
        }
        m_timer.start();
    }
    // Input is merely observed: the base filter returns false, so the event still reaches its
    // receiver.
    return QObject::eventFilter(pWatched, pEvent);
}

void CCursorBlinkLimit::StopBlinking() {
    m_bStopped = true;
    QApplication::setCursorFlashTime(0);
}
